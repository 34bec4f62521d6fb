// Defined in src/plugProjectTervaneU/sections.
// The game section's frame draw and its 3D draw of one viewport. The order
// in which each viewport's draw buffers, fog, sky, direct draws, shadows and
// frame capture come is a contract with the VR renderer, which draws the
// same passes from the head: one function per viewport, always in this
// order.
#pragma once

class Graphics;
class Viewport;

namespace Game {

class BaseGameSection;

// The frame's 3D draw: every shown viewport through drawViewport, then the
// buffers cleared, the particles and each viewport's post draw. While an
// immersive cutscene plays with one viewport shown, that viewport's camera
// has the headset's view for the frame (nothing culled), and the cutscene's
// captured models calculate their view under it.
void drawFrame(BaseGameSection& section, Graphics& g);
// The 3D draw of one viewport.
void drawViewport(BaseGameSection& section, Viewport* viewport);
// The course (0-3) whose painted backdrop is left out of the headset, or -1.
int getHiddenBackdropCourse();
// Test-only: no backdrop hidden, no map model reported, no view saved.
void resetDrawPassesForTest();

} // namespace Game

// The course (0-3) the section's last viewport draw showed with its backdrop
// shapes, or -1 (no map, no Zibbi manager, no backdrop shapes or no course
// record): the area the friend link tells the other copy.
int bw_view_course_index();
