// The F1 menu's tabs, row tables and row questions.
#include "pc_port/settings/menu/menu_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/vr/pcvr.h"

namespace {

using K = RowKind;

// A row is known by its kind and id, which the locks and actions test; its place in the table is
// the order on screen. Here the two agree, but in most other tables they differ, so an id must not
// be used as an index.
constexpr MenuRow kDisplayRows[] = {
    {K::Display, 0, "Display Mode", "Windowed, fullscreen, or a borderless window that fills the screen."},
    {K::Display, 1, "Resolution", "Size of the window or the fullscreen picture. A: full list. Left/Right: next size."},
    {K::Display, 2, "Aspect Ratio", "Auto fills the window. The others keep that shape and add black bars."},
    {K::Display, 3, "3D Resolution", "Detail of the 3D world. Higher looks sharper, lower runs faster."},
    {K::Display, 4, "Refresh Rate", "How often the screen updates in fullscreen. Auto keeps your monitor's setting."},
    {K::Display, 5, "Frame Sync (VSync)",
     "Waits for the screen before showing each frame. Stops tearing (a picture split in two), adds a little "
     "input delay."},
    {K::Display, 6, "FPS Mode",
     "Frames per second. 30 is the original and the most stable. 60, 120 and Monitor (your screen's refresh "
     "rate) are smoother but experimental."},
};

// The ids follow no order: Texture Filtering is row 1 with id 5, Fog is row 4 with id 1. Headings
// go by row, locks by id, so moving a row means changing kRowHeadings but not graphicsLock.
constexpr MenuRow kGraphicsRows[] = {
    {K::Graphics, 0, "Antialiasing", "Smooths jagged edges on characters and scenery. Small performance cost."},
    {K::Graphics, 5, "Texture Filtering",
     "Keeps the ground and walls sharp when seen at an angle. Higher costs a little performance."},
    {K::Graphics, 12, "Lighting", "Smooth: softer, more detailed light on characters. Original: as on Vantor."},
    {K::Graphics, 13, "Shadows", "Real-time shadows cast by characters and objects."},
    {K::Graphics, 1, "Fog", "The game's own distance fog. On is how the original looks."},
    {K::Graphics, 2, "Bloom", "Soft glow around bright lights and bright areas."},
    {K::Graphics, 3, "Ambient Occlusion", "Soft shadows in corners and where objects meet the ground."},
    {K::Graphics, 4, "Depth of Field", "Blurs the far distance so what is close to you stands out."},
    {K::Graphics, 6, "Colour Adjustments",
     "Turns on the Gamma, Brightness and Saturation sliders below. Off shows the original colours."},
    {K::Graphics, 7, "Gamma",
     "Lightens or darkens the middle shades, leaving the darkest and brightest parts alone. 1.00 is neutral."},
    {K::Graphics, 8, "Brightness", "Makes the whole picture lighter or darker. 0.00 is neutral."},
    {K::Graphics, 9, "Saturation", "Colour strength. 1.00 is neutral, 0.00 is black and white."},
    {K::Graphics, 10, "Texture Packs",
     "Replacement textures made by the community. Install one from its zip or switch between them. Changes "
     "need a restart."},
    {K::Graphics, 11, "HD Models",
     "Higher-detail models for the captains and creatures. Install each from its zip. Changes need a restart."},
};

constexpr const char* kBindingsHelp =
    "Two keys or mouse buttons per action. A: main key. Right: second key. Left: "
    "back to default. While waiting, Delete clears it. Shift, Ctrl and Alt can "
    "be used.";

// Rows of several kinds share this tab, so id 0 occurs five times, as Game, Input, RecenterButton,
// KeyboardBindings and ControllerBindings. The kind has to be tested before the id.
constexpr MenuRow kControlsRows[] = {
    {K::Game, 0, "Control Scheme",
     "Classic: the stick moves the cursor, as on Vantor. Mouse Cursor: aim the cursor with the mouse."},
    {K::Input, 0, "Mouse Sensitivity", "How far the cursor moves when you move the mouse."},
    {K::Game, 3, "Mouse Wheel",
     "What the mouse wheel does: change the colour of the Zibbet in hand, or zoom the camera."},
    {K::Game, 2, "Hold to Pluck", "Hold the pluck button to pull up sprouts one after another."},
    {K::Game, 22, "Cancel a Throw",
     "While holding a Zibbet ready to throw, press B (the cancel button) to put it back in the squad."},
    {K::Game, 33, "Quick Grab",
     "Any Zibbet in the squad jumps straight into the captain's hand, however far behind it is."},
    {K::Game, 24, "Onion: Move 10 at a Time",
     "In the Onion menu, hold Y while pressing up or down to move 10 Zibbet at a time."},
    {K::Game, 15, "Lock-On",
     "Automatic: locks onto the nearest enemy or object as you approach. Manual: press the Lock-On button (set "
     "it in Controls)."},
    {K::Game, 16, "Charge", "With a target locked, send the whole squad at it."},
    {K::Input, 1, "Stick Dead Zone",
     "Ignores tiny stick movements. Raise it if the cursor or the captain moves on its own (stick drift)."},
    {K::Input, 2, "Stick Invert", "Flips the movement stick: horizontal, vertical or both."},
    {K::Input, 3, "Camera Stick Invert", "Flips the right stick (the Vantor C-Stick): horizontal, vertical or both."},
    {K::Input, 4, "Gyro Aiming",
     "Aim the cursor by tilting a controller with motion sensors, or your phone. In first person it looks "
     "around."},
    {K::Input, 5, "Gyro Sensitivity", "How far the cursor moves when you tilt the controller."},
    {K::Input, 6, "Gyro Invert", "Flips gyro aiming: none, horizontal, vertical or both."},
    {K::Input, 7, "Gyro Calibrate",
     "Put the controller or phone down, keep it still and press A. Fixes a cursor that drifts on its own."},
    {K::RecenterButton, 0, "Gyro Recenter Button",
     "Button that brings the cursor back in front of the captain. A: choose the button."},
    {K::KeyboardBindings, 0, "Keyboard Bindings", kBindingsHelp},
    {K::ControllerBindings, 0, "Controller Bindings", "Choose the controller button for each action."},
};

// Game ids form one set across the Controls, Camera, Gameplay and Cheats tables, since gameLock
// sees the id without the tab. A new row needs an id that none of the four uses.
constexpr MenuRow kCameraRows[] = {
    {K::Game, 14, "Free Camera",
     "Turn the camera freely: with the mouse, push the cursor against the edge of its circle; on a controller, "
     "the right stick; L puts the camera back behind the captain. Swarming then moves to its own Swarm button, "
     "to be bound in Controls."},
    {K::Game, 38, "Free Camera Speed", "How fast the right stick turns the free camera. 100% is the default."},
    {K::Game, 18, "First Person",
     "Look at the world from inside the captain's helmet. Switch in game with the First Person button (V on "
     "keyboard, L3 on a controller)."},
    {K::Game, 6, "Co-op Split Screen",
     "How the screen divides in two-player co-op (Coop on the title screen). 2-Player Battle keeps its own "
     "top/bottom split."},
    {K::Game, 7, "Co-op Merged Camera",
     "Joins both halves into one view while the captains are close, and splits smoothly when they move apart."},
};

constexpr MenuRow kGameplayRows[] = {
    {K::Game, 34, "Whistle Pluck", "Hold the whistle over sprouts to pluck them one after another."},
    {K::Game, 25, "Instant Whistle Response",
     "Whistled Zibbet join the squad at once, without stopping to turn and look first."},
    {K::Game, 23, "No Tripping", "Zibbet running in the squad never trip and fall behind."},
    {K::Game, 40, "Eternal Night", "Always night above ground, whatever the day length."},
    {K::Game, 41, "Fireflies", "Fireflies drift around the field, by day or by night."},
    {K::Game, 10, "Idle Zibbet Counter", "Shows how many Zibbet are standing around with nothing to do."},
    {K::Game, 42, "Carry Counter Order",
     "The two numbers over a carried treasure or pellet: the Zibbet needed on top (the game's order), or the "
     "Zibbet carrying on top."},
    {K::Game, 36, "Hide Varne Texts", "Cutscene texts in story mode fly by and advance on their own."},
    {K::Game, 43, "Skip All Cutscenes",
     "Skips each cutscene you could skip with Start, from its first moment. The day's results, the movies "
     "(opening, endings, credits) and scenes waiting on a text box still play."},
};

// Day Length (5), Captain Health (11), Enemy Health (12) and Zibbet Limit (4) are locked by
// gameLock while Hard mode is active; the other rows here stay open.
constexpr MenuRow kCheatsRows[] = {
    {K::Game, 5, "Day Length",
     "Minutes of daylight per day above ground. 13 is the default (the original's); Infinite stops the sun."},
    {K::Game, 11, "Captain Health", "The captains' toughness, as a share of the original. 100% is the default."},
    {K::Game, 12, "Enemy Health", "Enemy toughness, as a share of the original. 100% is the default."},
    {K::Game, 4, "Zibbet Limit",
     "Most Zibbet on the field at once, up to 500. 100 is the default (the original's); more costs "
     "performance."},
    {K::Game, 21, "Throw Speed", "How fast the captain grabs and throws Zibbet. 100% is the default (the original's)."},
    {K::Game, 20, "Whistle Radius", "Size of the whistle circle at full charge. 100% is the default (the original's)."},
    {K::Game, 26, "Invincible Zibbet",
     "Zibbet never die: no attacks, fire, water, gas, electricity, bombs or crushing."},
    {K::Game, 27, "All Flowers", "Every coloured Zibbet wears a flower (Gloamlet have none)."},
    {K::Game, 28, "Carry Speed",
     "How fast Zibbet carry treasures, pellets and bodies. 1x is the default (the original's)."},
    {K::Game, 29, "Captain Speed", "How fast the captains walk and run. 1x is the default (the original's)."},
    {K::Game, 30, "Unlock All Zones",
     "Opens the Morning Thicket, Puzzling Mere and Longing Heath. Saved into your game."},
    {K::Game, 31, "Safe Sunset", "No Zibbet is left behind at sunset, however far from the Onions it is."},
    {K::Game, 32, "All Onions", "Red, Yellow and Blue Onions from the start. Saved into your game."},
    {K::Game, 19, "Skip Time Key (F6)",
     "F6 moves the clock forward one in-game hour, stopping just before sunset. With Infinite Day it only "
     "changes the lighting."},
};

// There is no id 1, so from the second row on the id is one more than the index: row 1 is id 2,
// the settings reset.
constexpr MenuRow kDataRows[] = {
    {K::Data, 0, "Open Save Folder",
     "Opens the folder with your saves (card0, card1). Copy it to back up your progress or move it to another "
     "computer."},
    {K::Data, 2, "Reset all settings to defaults", "Puts every setting back to its default. Saves are not touched."},
    {K::Data, 3, "Report a Bug",
     "Opens the project's feedback form in the browser (on the monitor while the headset is in use) with the "
     "game and the headset filled in. Nothing is sent until you send the form."},
    {K::Data, 4, "Copy the Log",
     "Copies the end of the game log to the clipboard, or after a crash the crash report, with your user name, "
     "computer name and network addresses taken out."},
};

// The monitor shows this table as it stands. In the headset its rows are shared out: some are
// copied to the Controls and Graphics lists, and buildHeadsetVr keeps the rest in this order. A
// row added here therefore lands on the headset's VR tab unless its id is listed in one of the
// groups below.
constexpr MenuRow kVrRows[] = {
    {K::Vr, 35, "Back to the Ship",
     "Stuck? Takes your captain and the Zibbet following him back to where the day began, beside the ship (in "
     "a cave, to the floor's start by the pod). The day goes on. Press A twice; it happens as you go back to "
     "play."},
    {K::Vr, 31, "Experience",
     "Classic: Zibbet 2 as it was made, in VR, with only the VR essentials - Zibbet Notice You, Wave to "
     "Recruit, Petting Up Close, Zibbet Quirks, Easter Eggs and Sunset Buzz off. Expanded: those extras made "
     "for VR on (the default). Change one of them and this says Custom. It asks before it switches."},
    {K::Vr, 16, "Welcome and Tutorial",
     "Shows the welcome card (how the stick turns you), the controls card and the tutorial again, as soon as "
     "you are back in play. On every card A or X closes it, and held for a second skips the tutorial for good. "
     "Pressed again while it is to come, it stops."},
    {K::Vr, 15, "Controls Card", "Shows the card with the controllers' buttons when play starts."},
    {K::Vr, 53, "Cutscenes",
     "Immersive: the cutscenes play around you. Theater Screen: on a big screen in front of you."},
    {K::Vr, 75, "Cutscene Skip", "Tap: one press skips a cutscene. Hold: the button is held for a second."},
    {K::Vr, 77, "Look Down to Enter",
     "Look down into a cave's hole or a geyser to go in. Off: press A to go in, as in the game."},
    {K::Vr, 3, "Comfort Vignette", "Darkens the edges of your view while you move or turn, against motion sickness."},
    {K::Vr, 4, "Vignette Strength", "How far the dark edges reach in while you move."},
    {K::Vr, 5, "Near Fade",
     "Zibbet, leaves and anything else that comes right up to your eyes fade out instead of filling your view. "
     "Light: from 40 cm, gone at 12. Normal: from 60 cm, gone at 25. Strong: from 80 cm, gone at 35."},
    {K::Vr, 9, "Height Offset", "Raises or lowers your eyes above the captain's."},
    {K::Vr, 27, "Match My Height", "Stand up straight and press A: the offset is set for your height."},
    {K::Vr, 11, "Recenter View", "Puts your view back behind the captain when you close this menu."},
    {K::Vr, 8, "Seated Play", "Play sitting down: your eyes are lifted to the captain's height."},
    {K::Vr, 36, "One-Handed", "Plays with one controller: the other hand's buttons move onto it."},
    {K::Vr, 18, "Moving", "Walk: the stick moves the captain. Teleport: point and let go to jump there."},
    {K::Vr, 6, "Walk Speed", "How fast the captain walks with the stick."},
    {K::Vr, 7, "Walk Direction", "Whether the stick moves you where you look or where the hand points."},
    {K::Vr, 17, "Stopping", "Instant: you stop when the stick is let go. Gliding: the game's own slowing down."},
    {K::Vr, 0, "Turning", "Snap: the stick turns you in steps. Smooth: it turns you without a break."},
    {K::Vr, 1, "Snap Angle", "How far one snap turn turns you."},
    {K::Vr, 2, "Smooth Turn Speed", "How fast a smooth turn turns you."},
    {K::Vr, 12, "Left-Handed",
     "Swaps the hands: throw with the left, walk and whistle with the right. Takes effect when you close this "
     "menu."},
    {K::Vr, 42, "Grab With", "Which buttons take a Zibbet into your hand: the triggers or the grips."},
    {K::Vr, 41, "Throwing", "Swing: throw with your arm. Quick Throw: a press throws at the cursor."},
    {K::Vr, 19, "Throw Strength", "How far a swing sends a Zibbet."},
    {K::Vr, 20, "Throw Assist", "Bends a swing throw towards what you aimed at."},
    {K::Vr, 21, "Hand Reach", "How far your hands reach into the world."},
    {K::Vr, 23, "Quick Pluck", "Pluck a sprout with a press. Off: reach down and pull it up."},
    {K::Vr, 22, "Punch Sensitivity", "How hard a punch must be to count."},
    {K::Vr, 58, "Tips", "Short tips on your wrist now and then."},
    {K::Vr, 14, "Vibration", "How strong the controllers vibrate."},
    {K::Vr, 29, "Sunset Buzz", "The controllers buzz as the sun goes down."},
    {K::Vr, 43, "Hand Look", "Your hands as Kestor's gloves or as the controllers."},
    {K::Vr, 44, "Show Hands", "Shows your hands in the world."},
    {K::Vr, 45, "Fit Gloves to Your Hands",
     "Fits the gloves to how you hold the controllers: hold your hands as asked and keep them still."},
    {K::Vr, 46, "Reset Hand Fit", "Puts the gloves back to their built-in fit."},
    {K::Vr, 47, "Glove Angle", "Turns the gloves round the controllers."},
    {K::Vr, 48, "Glove Tilt", "Tilts the gloves up or down."},
    {K::Vr, 49, "Glove Forward", "Moves the gloves forward or back."},
    {K::Vr, 50, "Glove Up", "Moves the gloves up or down."},
    {K::Vr, 10, "Your Size", "How big you are beside the captain: bigger sees more of the field."},
    {K::Vr, 72, "View", "First Person: you are the captain. Tabletop: the stage as a miniature on a table."},
    {K::Vr, 73, "Tabletop Size",
     "How big the miniature is on the table: 1x is 24 times smaller than your captain, bigger shows less of "
     "the stage. Both grips pulled apart or together set it too."},
    {K::Vr, 74, "Tabletop Tilt", "How far the table leans towards you."},
    {K::Vr, 13, "Watch", "Where the watch sits: on the back or the inside of your wrist."},
    {K::Vr, 52, "Wrist Radar", "A radar of the stage on your wrist."},
    {K::Vr, 76, "Radar Treasures", "Shows treasures on the radar always, or only with the Detector."},
    {K::Vr, 69, "Hand Camera", "A camera in your hand to take photos."},
    {K::Vr, 28, "Hide HUD", "Hides the game's screen texts and counters, for footage."},
    {K::Vr, 56, "Helmet", "Shows the inside of the captain's helmet round your view."},
    {K::Vr, 57, "Helmet Strength", "How strong the helmet's glass, rim and collar are: 10% is barely there."},
    {K::Vr, 70, "Ground Detail", "Fine detail on the ground seen up close."},
    {K::Vr, 71, "Your Shadow", "The captain's own shadow, or the game's round one."},
    {K::Vr, 24, "Zibbet Notice You", "Zibbet look up at you when you look at them."},
    {K::Vr, 25, "Wave to Recruit", "Wave at Zibbet to call them into the squad."},
    {K::Vr, 54, "Petting Up Close", "Pet the Zibbet close to you with your hand."},
    {K::Vr, 26, "Zibbet Quirks", "Zibbet react to you: high fives, dances, claps and more."},
    {K::Vr, 67, "Zibbet Hear You", "Zibbet react to your voice through the microphone."},
    {K::Vr, 68, "Zibbet Parrot", "Zibbet answer your voice in their own."},
    {K::Vr, 55, "Easter Eggs", "Small surprises hidden for the headset."},
    {K::Vr, 59, "Co-op", "A friend plays on the monitor beside you in the headset."},
    {K::Vr, 60, "Monitor View", "What the monitor shows in co-op: your friend's view or the headset's."},
    {K::Vr, 33, "VR", "Plays in the headset. Off: on the monitor from the next start."},
    {K::Vr, 34, "Add to SteamVR Library", "Adds the game to SteamVR's library, to start it from the headset."},
    {K::Vr, 51, "Quality",
     "High: full quality (the default). Auto keeps the headset's frame rate: the picture gets a little softer "
     "when frames run late and sharp again when there's room. Medium and Low are for weaker PCs: the eye images "
     "drawn at 85% and 70% of their size, softer but lighter on the graphics card. On top of Render Resolution. "
     "A change asks you to keep it (it goes back by itself in 10 s)."},
    {K::Vr, 37, "Render Resolution",
     "The eye images' resolution, as a share of what SteamVR recommends for your headset. Higher is sharper "
     "but slower. A change asks you to keep it (it goes back by itself in 10 s)."},
    {K::Vr, 30, "Desktop Window", "What the monitor shows while you play in the headset."},
};

// These rows are of kind Vr, so their ids must not repeat one in kVrRows: f1menu_find_vr_row
// searches both tables by id and takes the first match. The headset has no list of its own for
// this tab and uses the same table.
constexpr MenuRow kAudioRows[] = {
    {K::Vr, 38, "Music", "The music's volume."},
    {K::Vr, 39, "Sound Effects", "The sound effects' volume."},
    {K::Vr, 40, "Sound",
     "One press at a time: all on, music off, music and sound effects off, sound effects off (music on), then "
     "all on again. A volume comes back to where it was. Also on the quick bar."},
    {K::Vr, 61, "3D Sound", "Sounds come from where they are in the world around you."},
    {K::Vr, 62, "Use My Microphone", "Lets the game listen to your microphone: whistles and your voice."},
    {K::Vr, 63, "Microphone", "The microphone the game listens to."},
    {K::Vr, 64, "Level", "What the microphone hears now, and what a whistle needs."},
    {K::Vr, 65, "Mic Whistle", "Whistle into the microphone to blow the captain's whistle."},
    {K::Vr, 66, "Mic Sensitivity", "How quiet a whistle may be and still count."},
};

// Indexed by tab number, not by place in the tab bar: Audio is number 9 but stands third on the
// monitor.
constexpr const char* kTabNames[kTabCount] = {"Display", "Graphics", "Controls",     "Camera", "Gameplay",
                                              "Cheats",  "Data",     "Achievements", "VR",     "Audio"};
constexpr const char* kTabDescriptions[kTabCount] = {"Window, resolution, frame rate",
                                                     "Effects, colour, texture packs",
                                                     "Actions, lock-on, sticks, gyro, bindings",
                                                     "Free camera, first person",
                                                     "Zibbet behaviour, eternal night, HUD, cutscenes",
                                                     "Day, health, Zibbet limit, speed",
                                                     "Saves, reset settings",
                                                     "Unlocked achievements and how to get the rest",
                                                     "Comfort, moving, your body, hands",
                                                     "Music and sound effects volumes"};
// In the order of the page numbers from kPageResolution to kPageGamepad, because f1menu_tab_name
// subtracts the first to get the index.
constexpr const char* kPageNames[] = {"Resolution", "Texture Packs", "HD Models", "Keyboard", "Gamepad"};

// Maps a place in the tab bar to a tab number, so place 2 is tab 9, Audio.
constexpr int kMonitorOrder[] = {0, 1, 9, 2, 3, 4, 5, 6, 7, 8};
// Display (0) and Camera (3) are left out, and VR (8) comes first. f1menu_tab_count takes its
// count from the chosen array, so the two may differ in length.
constexpr int kHeadsetOrder[] = {8, 2, 9, 1, 4, 5, 6, 7};

// Indexed by the row of the HD Models page, the same number that the page hands to
// f1menu_row_change.
constexpr const char* kHdModelNames[kHdModelRows] = {
    "Kestor HD",  "Wemmet (Zibbet 2 zip)", "Wemmet HD (Zibbet 3 zip)", "Zibbet HD (red/yellow/blue)",
    "Spottle HD", "Dwarf Spottle HD"};

// The headings of tabs 8 and 9 by VR id.
struct VrHeading {
    // The row that the heading stands above. Since it is an id and not a position, rows can be
    // moved within the table without touching this list.
    int id;
    const char* text;
};
// A heading shows just where its row does. In the headset the rows 18, 12, 14 and 43 are on the
// Controls tab, so the VR tab there loses those four headings, and kHeadsetControls supplies its
// own.
constexpr VrHeading kVrHeadings[] = {{35, "STUCK?"}, {31, "EXPERIENCE"}, {3, "COMFORT"},    {8, "ACCESSIBILITY"},
                                     {18, "MOVING"}, {12, "HANDS"},      {14, "VIBRATION"}, {43, "GLOVES"},
                                     {10, "VIEW"},   {24, "ZIBBET"},     {59, "CO-OP"},     {33, "ADVANCED"},
                                     {38, "SOUND"},  {62, "MICROPHONE"}};

// The headings of the other tabs by (tab, row).
struct RowHeading {
    // Here row is the position in the tab's table, unlike the id in VrHeading.
    int tab, row;
    const char* text;
};
// Row 12 of tab 1 is Texture Packs, whose id is 10. A row inserted above it would leave CONTENT
// over the wrong row until the number is raised. The entries for tab 7 count on the order in which
// the service lists the achievements.
constexpr RowHeading kRowHeadings[] = {
    {0, 0, "DISPLAY"},   {0, 3, "RENDERING"}, {1, 0, "IMAGE"},        {1, 4, "POST-PROCESSING"}, {1, 8, "COLOUR"},
    {1, 12, "CONTENT"},  {2, 0, "SCHEME"},    {2, 3, "ACTIONS"},      {2, 7, "COMBAT"},          {2, 8, "STICKS"},
    {2, 11, "GYRO"},     {2, 16, "BINDINGS"}, {3, 0, "CAMERA"},       {4, 0, "ZIBBET"},          {4, 3, "WORLD"},
    {4, 5, "HUD"},       {4, 7, "CUTSCENES"}, {5, 0, "DAY & HEALTH"}, {5, 3, "ZIBBET"},          {5, 9, "KESTOR"},
    {5, 10, "PROGRESS"}, {7, 0, "ZIBBET"},    {7, 5, "AREAS"},        {7, 8, "THE DEBT"},        {7, 11, "TREASURES"},
    {7, 15, "SPRAYS"},
};

// The headset's Controls groups, by VR id.
struct IdGroup {
    const char* heading;
    // Ids from kVrRows, in the order shown.
    std::vector<int> ids;
};
// Used twice: buildHeadsetControls shows these rows, and movedOutOfVr takes the same ids off the
// VR tab, so moving a row to Controls needs one change here.
const IdGroup kHeadsetControls[] = {
    {"MOVING", {18, 6, 7, 17, 0, 1, 2}},
    {"HANDS", {12, 42, 41, 19, 20, 21, 23, 22, 58}},
    {"VIBRATION", {14, 29}},
    {"GLOVES", {43, 44, 45, 46, 47, 48, 49, 50}},
};
// The order of the rows under the HEADSET heading. Desktop Window is not among them because it
// gets a heading of its own further down.
constexpr int kHeadsetGraphicsVrFirst[] = {51, 37, 70, 71};
// Not an order but a set: the VR rows that the Graphics list shows and the VR tab must drop. An id
// added to the list above has to be added here too, or the row appears on both tabs.
constexpr int kHeadsetGraphicsVrIds[] = {30, 37, 51, 70, 71};

// Eight entries exactly, as f1menu_quick_bar_entry masks the position with 7. An entry names its
// setting by VR id, so it finds the row on whichever tab holds it.
constexpr QuickBarEntry kQuickBar[8] = {
    {11, "Recenter", false}, {40, "Sound", false},       {23, "Quick Pluck", false}, {8, "Seated", false},
    {0, "Turning", false},   {20, "Throw Assist", true}, {41, "Quick Throw", false}, {28, "Hide HUD", false},
};

// Takes the length from the array's type. A plain pointer does not compile, which guards against
// counting a table that has already decayed.
template <typename T, std::size_t N>
constexpr int countOf(const T (&)[N]) {
    return int(N);
}

// Compares kind and id together, as an id alone is not unique across kinds. Returns null when no
// row matches.
const MenuRow* findById(const MenuRow* rows, int count, RowKind kind, int id) {
    for (int i = 0; i < count; ++i)
        if (rows[i].kind == kind && rows[i].id == id) return &rows[i];
    return nullptr;
}
// Dereferences the result without a test, so the id must be in kVrRows. The Audio rows are of kind
// Vr as well but live in another table and cannot be fetched here.
const MenuRow& vrRow(int id) { return *findById(kVrRows, countOf(kVrRows), K::Vr, id); }
// The same condition holds here: the id has to be in kGraphicsRows.
const MenuRow& graphicsRow(int id) { return *findById(kGraphicsRows, countOf(kGraphicsRows), K::Graphics, id); }
// Null means that no heading starts at this row, which is the usual case.
const char* vrHeading(int id) {
    for (const VrHeading& h : kVrHeadings)
        if (h.id == id) return h.text;
    return nullptr;
}

// The rows and headset lists built once, on first use.
struct RowTablesState {
    // A flag for each set, since the achievements come from the services and may be wanted on the
    // monitor, where the headset lists are not built.
    std::once_flag achievementsBuilt;
    std::vector<MenuRow> achievements;
    std::once_flag headsetBuilt;
    // Filled once and then left unchanged, so the row pointers that f1menu_row_at hands out stay
    // valid.
    HeadsetRowList headsetControls, headsetGraphics, headsetVr;
    // The row on which a binding page opens. It is set by f1menu_note_page_opened_from and read by
    // f1menu_page_initial_focus.
    int bindingFirstRow = 0;
};
RowTablesState& tables() {
    static RowTablesState state;
    return state;
}

// Asks the services once; a later change in the number or names of achievements does not reach the
// table. Rows keep the text pointers they are given, so those strings must live as long as the
// menu. Whether one is unlocked is not stored but asked anew by the row questions.
void buildAchievements() {
    MenuServices& s = f1menu_services();
    const int n = s.achievementCount();
    for (int i = 0; i < n; ++i)
        tables().achievements.push_back({K::Achievement, i, s.achievementName(i), s.achievementDescription(i)});
}

void buildHeadsetControls(HeadsetRowList& list) {
    for (const IdGroup& group : kHeadsetControls) {
        // The heading takes the size of the list before its rows go in, which is the index of its
        // first row. MOVING is at 0 and has 7 rows, so HANDS is at 7, and with 9 rows there
        // VIBRATION is at 16.
        list.headings.emplace_back(int(list.rows.size()), group.heading);
        // Rows are copied, not referenced; the copies keep their kind and id, so locks and actions
        // work as for the originals.
        for (const int id : group.ids) list.rows.push_back(vrRow(id));
    }
}
// Mixes Vr and Graphics rows in one list, which is why later code looks at the row's kind and not
// at the tab. The headings fall at 0, 7, 8 and 9: four VR and three graphics rows, then one row,
// then one row, then the monitor's nine.
void buildHeadsetGraphics(HeadsetRowList& list) {
    list.headings.emplace_back(0, "HEADSET");
    for (const int id : kHeadsetGraphicsVrFirst) list.rows.push_back(vrRow(id));
    for (const int id : {5, 12, 1}) list.rows.push_back(graphicsRow(id));
    list.headings.emplace_back(int(list.rows.size()), "CONTENT");
    list.rows.push_back(graphicsRow(10));
    list.headings.emplace_back(int(list.rows.size()), "THE MONITOR'S WINDOW");
    list.rows.push_back(vrRow(kVrDesktopWindow));
    list.headings.emplace_back(int(list.rows.size()), "MONITOR ONLY: NOT IN THE HEADSET");
    // Apart from these ids, graphicsLock also locks 10 and 11 in the headset. These rows are
    // shown, but greyed by their lock message, so this list and the monitorOnly test there belong
    // together.
    for (const int id : {0, 13, 2, 3, 4, 6, 7, 8, 9}) list.rows.push_back(graphicsRow(id));
}
// True for the VR rows that the headset's Controls or Graphics tab shows. It must agree with the
// two builders above, or a row would be missing or appear twice.
bool movedOutOfVr(int id) {
    for (const IdGroup& group : kHeadsetControls)
        for (const int moved : group.ids)
            if (moved == id) return true;
    for (const int moved : kHeadsetGraphicsVrIds)
        if (moved == id) return true;
    return false;
}
void buildHeadsetVr(HeadsetRowList& list) {
    for (const MenuRow& row : kVrRows) {
        // Skipped before the heading is looked up, so a heading whose row has moved away is not
        // left standing over the next row.
        if (movedOutOfVr(row.id)) continue;
        if (const char* heading = vrHeading(row.id)) list.headings.emplace_back(int(list.rows.size()), heading);
        list.rows.push_back(row);
    }
}
// Fills the three lists in one go; run through call_once, as a second run would append the rows
// again.
void buildHeadsetLists() {
    buildHeadsetControls(tables().headsetControls);
    buildHeadsetGraphics(tables().headsetGraphics);
    buildHeadsetVr(tables().headsetVr);
}

// Asked afresh on each use, so tabs, rows and locks follow when the headset starts or stops.
bool headset() { return f1menu_services().headsetActive(); }
// The menu's copy of the settings, not settings_store. Locks read it, so changing Turning, for
// example, unlocks the matching speed or angle row at once.
const pcvr::VrSettings& pendingVr() { return settings_menu_copy.vr; }

// ---- lock messages, by kind ----

constexpr const char* kHardLock = "Locked by Hard mode for this save file.";
constexpr const char* kMonitorControls =
    "Monitor only: in the headset the controllers have their own layout (see the controls card).";
constexpr const char* kGloveLook = "Used with Hand Look: Kestor's Gloves.";

// Returns the reason for a lock, or null when the row is free; the first reason found wins, so
// Hard mode comes before the rest. Charge (16) is locked while the lockOn setting is 0.
const char* gameLock(int id) {
    const bool hardLocked = id == 4 || id == 5 || id == 11 || id == 12 || id == 13;
    if (hardLocked && f1menu_services().hardActive()) return kHardLock;
    if ((id == 0 || id == 3) && headset()) return kMonitorControls;
    if (id == 16 && settings_menu_copy.lockOn == 0) return "Turn on Lock-On first.";
    return nullptr;
}

const char* inputLock(int id) {
    const SettingsRecord& r = settings_menu_copy;
    // Comes first, so in the headset each Input row gives this one reason, even if gyro or mouse
    // settings would lock it as well.
    if (headset()) return kMonitorControls;
    // Mouse Sensitivity has no use with control scheme 0, Classic.
    if (id == 0 && r.controlMode == 0) return "Only used with the Mouse Cursor control scheme.";
    if ((id == 5 || id == 6) && r.gyroEnabled == 0) return "Turn on Gyro Aiming first.";
    // Asks for the hardware and not for the setting, so calibrating is possible with Gyro Aiming
    // still off.
    if (id == 7 && !f1menu_services().gyroPresent()) return "No gyro found. Connect a pad with a gyro.";
    return nullptr;
}

const char* graphicsLock(int id) {
    // Texture Filtering (5), Lighting (12) and Fog (1) are missing on purpose of the list: they
    // stay open in the headset and stand under its HEADSET heading.
    const bool monitorOnly = id == 0 || (id >= 2 && id <= 4) || (id >= 6 && id <= 9) || id == 13;
    if (headset() && monitorOnly) return "Monitor only: the headset's picture does not use it.";
    if (headset() && (id == 10 || id == 11))
        return "On the monitor only: installing opens a window on the desktop. Changes need a restart.";
    // Reached for 7 to 9 on the monitor only, as the headset test above has already returned for
    // them.
    if (id >= 7 && id <= 9 && settings_menu_copy.colourGrading == 0) return "Turn on Colour Adjustments first.";
    return nullptr;
}

// Whether Reset Hand Fit has something to undo. Both the settings in use and the menu's copy are
// asked, so a fit that is in just one of them still keeps the reset open. The four offsets are
// compared with exactly 0, the value that counts as no adjustment.
bool gloveFitHeld() {
    const pcvr::VrSettings& v = pendingVr();
    return bw_vr_settings()->handFitted || v.handFitted || v.gloveRollDeg != 0.0f || v.glovePitchDeg != 0.0f ||
           v.gloveForwardCm != 0.0f || v.gloveUpCm != 0.0f;
}

// For the rows that need the microphone. A micUse of 0 means the question is unanswered and 2
// means off, so the two get different advice. Mic Sensitivity (66) needs Mic Whistle on top: with
// micUse 1 and the whistle off, 65 is open and 66 is locked.
const char* micLock(int id) {
    const pcvr::VrSettings& v = pendingVr();
    if (v.micUse == 0) return "Answer Use My Microphone first (the Audio tab).";
    if (v.micUse == 2) return "Turn on Use My Microphone first (the Audio tab).";
    if (id == 66 && !v.micWhistle) return "Turn on Mic Whistle first.";
    return nullptr;
}

// Returns the first reason that a VR row cannot be used, or null. Ids without a case are free. The
// Audio tab's rows come through here too, since they are of kind Vr.
const char* vrLock(int id) {
    const pcvr::VrSettings& v = pendingVr();
    MenuServices& s = f1menu_services();
    switch (id) {
    // Rows 1 and 2 are a pair: turnMode 0 opens Snap Angle and locks Smooth Turn Speed, and 1 does
    // the reverse.
    case 1: return v.turnMode != 0 ? "Used with Snap turning." : nullptr;
    case 2: return v.turnMode != 1 ? "Used with Smooth turning." : nullptr;
    case 4: return !v.vignette ? "Turn on Comfort Vignette first." : nullptr;
    case 6:
    case 7:
    // Walk speed, walk direction and stopping share one answer, as teleporting (locomotion 1) uses
    // none of them.
    case 17: return v.locomotion == 1 ? "Used with Locomotion: Walk." : nullptr;
    case 25:
        // Either setting is enough; the row locks just when both are off.
        return !v.zibbetNotice && !v.zibbetQuirks ? "Works while Zibbet Notice You or Zibbet Quirks is on." : nullptr;
    // The services decide, and their refusal text, if there is one, is shown as it is.
    case kVrBackToShip: return s.backToShipRefusal();
    case kVrMatchHeight:
        // Tested before the headset, so with Seated Play on this reason is given on the monitor as
        // well.
        if (v.seated) return "Seated Play lifts your eyes to the captain's already.";
        return headset() ? nullptr : "Works in the headset.";
    case kVrMusic:
    case kVrEffects:
    // A negative volume level is taken to mean that there is no sound to set yet. In tool mode the
    // || stops there and the services are not asked for a level.
    case kVrSound: return settings_tool_mode || s.volumeLevel(false) < 0 ? "Works once the game is running." : nullptr;
    case 19:
    case 20: return v.throwMode == 1 ? "Used with swing throwing (Throwing: Swing)." : nullptr;
    case kVrFitGloves:
        if (!headset()) return "Only while playing in the headset.";
        return v.handStyle == 1 ? kGloveLook : nullptr;
    case kVrResetFit: return gloveFitHeld() ? nullptr : "The gloves already use their built-in fit.";
    case 47:
    case 48:
    case 49:
    case 50: return v.handStyle == 1 ? kGloveLook : nullptr;
    case 57: return !v.helmet ? "Turn on Helmet first." : nullptr;
    case 65:
    case 66:
    case 67:
    case 68: return micLock(id);
    case 72:
        // Modes 1 and 2 of oneHanded both block the tabletop; other values leave the View row
        // open.
        return v.oneHanded == 1 || v.oneHanded == 2 ? "The tabletop takes both controllers: turn off One-Handed first."
                                                    : nullptr;
    case 73:
    // The size and tilt rows read viewMode, where 1 is the tabletop, so they open as soon as View
    // is switched in the menu.
    case 74: return v.viewMode != 1 ? "Used with View: Tabletop." : nullptr;
    case 76: return !v.wristRadar ? "Turn on Wrist Radar first." : nullptr;
    default: return nullptr;
    }
}

// Works for tabs and pages alike, since f1menu_row_count takes either number.
bool inRange(int tab, int index) { return index >= 0 && index < f1menu_row_count(tab); }

// Counts bytes, as std::string does; text of exactly `most` bytes passes unchanged.
std::string cut(const std::string& text, std::size_t most) { return text.size() > most ? text.substr(0, most) : text; }

} // namespace

// The monitor's table of a tab, even while the headset is in use; callers that want what is on
// screen go through f1menu_row_at. An unknown number, page numbers included, gives null and a
// count of 0. `count` may be null.
const MenuRow* f1menu_rows(int tab, int* count) {
    const MenuRow* rows = nullptr;
    int n = 0;
    switch (tab) {
    case kTabDisplay: rows = kDisplayRows, n = countOf(kDisplayRows); break;
    case kTabGraphics: rows = kGraphicsRows, n = countOf(kGraphicsRows); break;
    case kTabControls: rows = kControlsRows, n = countOf(kControlsRows); break;
    case kTabCamera: rows = kCameraRows, n = countOf(kCameraRows); break;
    case kTabGameplay: rows = kGameplayRows, n = countOf(kGameplayRows); break;
    case kTabCheats: rows = kCheatsRows, n = countOf(kCheatsRows); break;
    case kTabData: rows = kDataRows, n = countOf(kDataRows); break;
    case kTabAchievements:
        // Built on the first request because the names come from the services, which a constant
        // table could not ask.
        std::call_once(tables().achievementsBuilt, buildAchievements);
        rows = tables().achievements.data(), n = int(tables().achievements.size());
        break;
    case kTabVr: rows = kVrRows, n = countOf(kVrRows); break;
    case kTabAudio: rows = kAudioRows, n = countOf(kAudioRows); break;
    default: break;
    }
    if (count) *count = n;
    return rows;
}

const char* f1menu_tab_name(int tab) {
    if (tab >= 0 && tab < kTabCount) return kTabNames[tab];
    // Tabs and pages share one range of numbers, so a single argument can mean either; anything
    // outside both gives an empty name.
    if (tab >= kPageResolution && tab <= kPageGamepad) return kPageNames[tab - kPageResolution];
    return "";
}
const char* f1menu_tab_description(int tab) { return tab >= 0 && tab < kTabCount ? kTabDescriptions[tab] : ""; }

int f1menu_tab_count() { return headset() ? countOf(kHeadsetOrder) : countOf(kMonitorOrder); }
int f1menu_tab_at(int position) {
    // -1 marks a place outside the bar, including places that exist on the monitor but not in the
    // shorter headset order.
    if (position < 0 || position >= f1menu_tab_count()) return -1;
    return headset() ? kHeadsetOrder[position] : kMonitorOrder[position];
}
// The inverse of f1menu_tab_at. It returns -1 for a tab that the present order leaves out, such as
// Display in the headset.
int f1menu_tab_index(int tab) {
    for (int i = 0; i < f1menu_tab_count(); ++i)
        if (f1menu_tab_at(i) == tab) return i;
    return -1;
}
int f1menu_current_tab() { return f1menu_flow_state().currentTab; }
void f1menu_set_current_tab(int tab) { f1menu_flow_state().currentTab = tab; }
void f1menu_switch_tab(int step) {
    MenuFlowState& s = f1menu_flow_state();
    const int n = f1menu_tab_count();
    // A tab that is not in the present order counts as place 0. If Display was open when the
    // headset started, a step of 1 goes from place 0 to place 1, Controls.
    const int at = std::max(0, f1menu_tab_index(s.currentTab));
    // In C++ the remainder of a negative number is negative, hence the added n. On the monitor a
    // step of -1 from place 0 gives (-1 % 10 + 10) % 10 = 9, which is VR.
    s.currentTab = f1menu_tab_at(((at + step) % n + n) % n);
    // Row numbers belong to the tab that was left, and the new one may be shorter, so focus,
    // scroll and picker all start again.
    s.focusRow = 0;
    s.scrollRow = 0;
    s.pickerOpen = false;
}

// Null means that the plain table of f1menu_rows applies: on the monitor, and in the headset for
// tabs other than these three. f1menu_row_at, f1menu_row_count and f1menu_row_heading all ask here
// first, which keeps their indexes in step.
const HeadsetRowList* f1menu_vr_row_list(int tab) {
    if (!headset() || (tab != kTabGraphics && tab != kTabControls && tab != kTabVr)) return nullptr;
    // The lists are built at the first request in the headset and kept; after a return to the
    // monitor the test above hides them.
    std::call_once(tables().headsetBuilt, buildHeadsetLists);
    if (tab == kTabGraphics) return &tables().headsetGraphics;
    if (tab == kTabControls) return &tables().headsetControls;
    return &tables().headsetVr;
}

// Turns an index on screen into its row. Null comes back for an index out of range and for every
// page number, as pages have no MenuRow; callers must test for it.
const MenuRow* f1menu_row_at(int tab, int index) {
    if (const HeadsetRowList* list = f1menu_vr_row_list(tab))
        return index >= 0 && index < int(list->rows.size()) ? &list->rows[std::size_t(index)] : nullptr;
    int count = 0;
    const MenuRow* rows = f1menu_rows(tab, &count);
    return rows && index >= 0 && index < count ? &rows[index] : nullptr;
}

int f1menu_row_count(int tab) {
    switch (tab) {
    case kPageResolution: return int(f1menu_resolutions().size());
    // One more than the packs, for the "Install pack..." row at index 0.
    case kPageTexturePacks: return int(f1menu_services().installedPacks().size()) + 1;
    case kPageHdModels: return kHdModelRows;
    case kPageKeyboard:
    case kPageGamepad: return kBindableActions;
    default: break;
    }
    // Comes before the plain table, so the count is that of the list on screen: 18 rows for
    // Graphics in the headset, 14 on the monitor.
    if (const HeadsetRowList* list = f1menu_vr_row_list(tab)) return int(list->rows.size());
    int count = 0;
    f1menu_rows(tab, &count);
    return count;
}

std::string f1menu_row_label(int tab, int index) {
    // After this test the index is good for the list or table chosen below, which is why the row
    // is later used without a null test.
    if (!inRange(tab, index)) return "";
    MenuServices& s = f1menu_services();
    switch (tab) {
    case kPageKeyboard:
    case kPageGamepad: return s.actionName(index);
    // Row 0 is the install row, so row 1 is pack 0. Long folder names are cut to 95 bytes.
    case kPageTexturePacks: return index == 0 ? "Install pack..." : cut(s.installedPacks()[std::size_t(index - 1)], 95);
    case kPageHdModels: return kHdModelNames[index];
    case kPageResolution: {
        const ResolutionEntry& e = f1menu_resolutions()[std::size_t(index)];
        return std::to_string(e.width) + "x" + std::to_string(e.height);
    }
    default: break;
    }
    const MenuRow* row = f1menu_row_at(tab, index);
    // The label follows the game: in a cave the way back leads to the pod. The tool mode keeps the
    // plain label.
    if (row->kind == K::Vr && row->id == kVrBackToShip && s.inCave() && !settings_tool_mode) return "Back to the Pod";
    return row->label ? row->label : "";
}

std::string f1menu_row_help(int tab, int index) {
    // Pages are checked here because their texts do not depend on the index; for tabs the null row
    // below does the same work.
    if (tab >= kPageResolution && !inRange(tab, index)) return "";
    switch (tab) {
    case kPageResolution: return "A: use this size. You then get a few seconds to keep or revert it.";
    case kPageTexturePacks: return "A: install, activate or deactivate. Changes need a restart.";
    case kPageHdModels: return "A: pick the model's zip to install it. Needs a restart.";
    case kPageKeyboard: return "A: press the new key or mouse button. Left/Right: back to default.";
    case kPageGamepad: return "A: press the new button. Left/Right: back to default.";
    default: break;
    }
    const MenuRow* row = f1menu_row_at(tab, index);
    if (!row) return "";
    // Handled before the lock test, as a locked achievement should still say how to get it.
    if (row->kind == K::Achievement) {
        MenuServices& s = f1menu_services();
        const char* off = s.achievementsOffReason();
        char text[320];
        // Puts together the description, the state and, when achievements are off, the reason
        // after a blank line. snprintf cuts the text at 319 characters and ends it, so a long
        // description shortens the help but cannot overrun the buffer.
        std::snprintf(text, sizeof text, "%s\n\n%s%s%s", row->help ? row->help : "",
                      s.achievementUnlocked(row->id) ? "Unlocked." : "Locked.", off ? "\n\n" : "", off ? off : "");
        return text;
    }
    // The reason replaces the help text instead of following it, so a locked row tells the user
    // what to do first.
    if (const char* reason = f1menu_row_lock_message(*row)) return reason;
    return row->help ? row->help : "";
}

// Returns the heading to draw above a row, or null. Three ways of finding it are tried: the
// positions in a headset list, the VR id for tabs 8 and 9, and the position for the rest. Pages
// have no rows here and so no headings.
const char* f1menu_row_heading(int tab, int index) {
    if (const HeadsetRowList* list = f1menu_vr_row_list(tab)) {
        for (const auto& [at, text] : list->headings)
            if (at == index) return text;
        return nullptr;
    }
    const MenuRow* row = f1menu_row_at(tab, index);
    if (!row) return nullptr;
    if (tab == kTabVr || tab == kTabAudio) return vrHeading(row->id);
    if (tab == kTabData) {
        // The first heading goes by index and the others by id; Copy the Log (4) has none and
        // stays under "FOUND A BUG?".
        if (index == 0) return "SAVE FILE";
        if (row->id == 2) return "SETTINGS";
        if (row->id == 3) return "FOUND A BUG?";
        return nullptr;
    }
    for (const RowHeading& h : kRowHeadings)
        if (h.tab == tab && h.row == index) return h.text;
    return nullptr;
}

// The single place where locks are decided: the help text, the enabled state, page opening and the
// log all use it. Null means unlocked. Kinds without a case, achievements among them, give null.
const char* f1menu_row_lock_message(const MenuRow& row) {
    switch (row.kind) {
    case K::Display:
        // Display mode 2 is borderless; since f1menu_row_page asks for an enabled row, the
        // Resolution list does not open then either.
        return row.id == 1 && settings_menu_copy.displayMode == 2 ? "Borderless always uses the desktop resolution."
                                                                  : nullptr;
    case K::Input: return inputLock(row.id);
    case K::Graphics: return graphicsLock(row.id);
    case K::Game: return gameLock(row.id);
    case K::Data:
        return row.id == 0 && headset() ? "On the monitor only: it opens the save folder on the desktop." : nullptr;
    case K::KeyboardBindings:
    case K::ControllerBindings: return headset() ? kMonitorControls : nullptr;
    case K::RecenterButton:
        if (headset()) return kMonitorControls;
        // The button is of use just with gyro aiming, the same setting that inputLock checks for
        // the gyro's sensitivity and invert rows.
        return settings_menu_copy.gyroEnabled == 0 ? "Turn on Gyro Aiming first." : nullptr;
    case K::Vr: return vrLock(row.id);
    default: return nullptr;
    }
}

bool f1menu_row_enabled(int tab, int index) {
    const MenuRow* row = f1menu_row_at(tab, index);
    // Entries of a page have no MenuRow and count as enabled, as does an index out of range;
    // callers who need a real row have to check for it themselves.
    if (!row) return true;
    // For an achievement, enabled means unlocked, so the ones still to get are treated as locked
    // rows without a lock message.
    if (row->kind == K::Achievement) return f1menu_services().achievementUnlocked(row->id);
    return f1menu_row_lock_message(*row) == nullptr;
}

int f1menu_row_page(int tab, int index) {
    const MenuRow* row = f1menu_row_at(tab, index);
    // 0 means that the row opens no page. A locked row gives 0 as well, so Texture Packs opens
    // nothing in the headset.
    if (!row || !f1menu_row_enabled(tab, index)) return 0;
    switch (row->kind) {
    case K::Display: return row->id == 1 ? kPageResolution : 0;
    case K::Graphics: return row->id == 10 ? kPageTexturePacks : row->id == 11 ? kPageHdModels : 0;
    case K::KeyboardBindings: return kPageKeyboard;
    case K::ControllerBindings:
    // The recenter button is picked on the gamepad page; the row to start on comes from
    // f1menu_note_page_opened_from.
    case K::RecenterButton: return kPageGamepad;
    default: return 0;
    }
}

// Has to run before f1menu_open_page, which reads the value through f1menu_page_initial_focus.
// Other kinds set 0, so the 23 of an earlier visit does not linger.
void f1menu_note_page_opened_from(RowKind kind) { tables().bindingFirstRow = kind == K::RecenterButton ? 23 : 0; }

int f1menu_page_initial_focus(int page) {
    if (page == kPageResolution) {
        const auto& list = f1menu_resolutions();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].width == settings_menu_copy.windowWidth && list[i].height == settings_menu_copy.windowHeight)
                return int(i);
        return 0;
    }
    if (page == kPageKeyboard || page == kPageGamepad) return tables().bindingFirstRow;
    return 0;
}

// Marks rows that do something when pressed and hold no value to step through. Gyro Calibrate is
// the one Input row of this sort, and the Vr rows are listed by id, so a new button row has to be
// added to that list.
bool f1menu_row_is_action(int tab, int index) {
    const MenuRow* row = f1menu_row_at(tab, index);
    if (!row) return false;
    if (row->kind == K::Data) return true;
    if (row->kind == K::Input) return row->id == 7;
    if (row->kind != K::Vr) return false;
    for (const int id : {11, 16, 27, 34, 35, 45, 46, 63, 64})
        if (row->id == id) return true;
    return false;
}

// Quality and Render Resolution both change the eye images, and their help texts promise a
// question that puts the old value back by itself.
bool f1menu_row_asks_keep(int tab, int index) {
    const MenuRow* row = f1menu_row_at(tab, index);
    return row && row->kind == K::Vr && (row->id == kVrRenderResolution || row->id == kVrQuality);
}

// Searches the tabs in the order of the present bar, so the answer depends on the headset. Quick
// Pluck (23) is row 28 of the VR tab on the monitor, but row 13 of Controls in the headset. Both
// outputs may be null, and are set to -1 when nothing is found.
bool f1menu_find_vr_row(int vrId, int* tab, int* index) {
    for (int p = 0; p < f1menu_tab_count(); ++p) {
        const int t = f1menu_tab_at(p);
        const int n = f1menu_row_count(t);
        for (int i = 0; i < n; ++i) {
            const MenuRow* row = f1menu_row_at(t, i);
            if (row && row->kind == K::Vr && row->id == vrId) {
                if (tab) *tab = t;
                if (index) *index = i;
                return true;
            }
        }
    }
    if (tab) *tab = -1;
    if (index) *index = -1;
    return false;
}

// The mask wraps the position round the eight entries, so 8 gives entry 0 and -1 gives entry 7; no
// range check is needed.
const QuickBarEntry& f1menu_quick_bar_entry(int position) { return kQuickBar[position & 7]; }

// Writes the positions of the entries whose row exists on a tab of the present bar, in order and
// without gaps. Just the first n places of `out` are written; the rest keep what they had.
int f1menu_quick_bar_present(int out[8]) {
    int n = 0;
    for (int i = 0; i < 8; ++i)
        if (f1menu_find_vr_row(kQuickBar[i].vrId, nullptr, nullptr)) out[n++] = i;
    return n;
}

void f1menu_log_not_changed(int tab, int index) {
    const MenuRow* row = f1menu_row_at(tab, index);
    const char* reason = row ? f1menu_row_lock_message(*row) : nullptr;
    // With a reason the line reads like "Controls > Gyro Sensitivity: not changed. Turn on Gyro
    // Aiming first."; without one it ends after "not changed". The refusal feedback follows in
    // both cases.
    std::printf("[PC Settings] %s > %s: not changed%s%s\n", f1menu_tab_name(tab), f1menu_row_label(tab, index).c_str(),
                reason ? ". " : "", reason ? reason : "");
    f1menu_services().feedback(RowFeedback::Refuse);
}

// The bounds test lets callers pass a cursor unchecked; outside the table the name is empty and
// not null.
const char* f1menu_hd_model_name(int row) { return row >= 0 && row < kHdModelRows ? kHdModelNames[row] : ""; }
