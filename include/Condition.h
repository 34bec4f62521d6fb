// A search condition: answers yes or no for one object, so that one search
// (the nearest waypoint, the Zibbi an enemy may eat, the collision part to
// test) serves many callers. Conditions are small objects the caller makes
// on the stack and never destroys through this interface.
#pragma once

template <typename T>
class Condition {
public:
    virtual bool satisfy(T* object) = 0;

protected:
    ~Condition() = default;
};
