// Delegates bind one member function of one object so that other code can
// call it later without knowing the object's class. invoke() calls the member
// through the member pointer, so a virtual member reaches the receiver's
// override. Delegates are never destroyed through their interfaces.
#pragma once

class IDelegate {
public:
    virtual void invoke() = 0;

protected:
    ~IDelegate() = default;
};

template <typename A>
class IDelegate1 {
public:
    virtual void invoke(A a) = 0;

protected:
    ~IDelegate1() = default;
};

template <typename A, typename B>
class IDelegate2 {
public:
    virtual void invoke(A a, B b) = 0;

protected:
    ~IDelegate2() = default;
};

template <typename A, typename B, typename C>
class IDelegate3 {
public:
    virtual void invoke(A a, B b, C c) = 0;

protected:
    ~IDelegate3() = default;
};

template <typename T>
class Delegate final : public IDelegate {
public:
    using Method = void (T::*)();
    Delegate(T* object_, Method method_) : object(object_), method(method_) {}
    void invoke() override { (object->*method)(); }

    T* object;
    Method method;
};

template <typename T, typename A>
class Delegate1 final : public IDelegate1<A> {
public:
    using Method = void (T::*)(A);
    Delegate1(T* object_, Method method_) : object(object_), method(method_) {}
    void invoke(A a) override { (object->*method)(a); }

    T* object;
    Method method;
};

template <typename T, typename A, typename B>
class Delegate2 final : public IDelegate2<A, B> {
public:
    using Method = void (T::*)(A, B);
    Delegate2(T* object_, Method method_) : object(object_), method(method_) {}
    void invoke(A a, B b) override { (object->*method)(a, b); }

    T* object;
    Method method;
};

template <typename T, typename A, typename B, typename C>
class Delegate3 final : public IDelegate3<A, B, C> {
public:
    using Method = void (T::*)(A, B, C);
    Delegate3(T* object_, Method method_) : object(object_), method(method_) {}
    void invoke(A a, B b, C c) override { (object->*method)(a, b, c); }

    T* object;
    Method method;
};
