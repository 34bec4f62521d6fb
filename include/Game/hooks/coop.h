// What the game asks of the co-op unit (pc_port/coop): who plays a captain,
// the title's Coop in the headset, and the stage loads.
#pragma once

// Whether captain `index` belongs to the headset player (with two players
// only captain 0; otherwise every captain).
bool bw_coop_headset_owns_captain(int index);
// True when the headset handled the title's Coop choice: the file state then
// skips its flat controller-assignment screen.
bool bw_coop_title_coop();
// The story section's load state starts (each day above ground and each
// cave floor): whether the stage is a co-op one is decided again.
void bw_coop_on_stage_load();

class Graphics;
namespace Game {
class BaseGameSection;
}
// The section's viewport loop asks before each viewport's pass (0 the world,
// 1 its effects and particles, 2 its gauges; viewport -1 with pass 3 once
// after all), ahead of the shoulder view: nonzero skips that viewport in that
// pass, 0 lets it draw into whatever target is bound (player 2's view while
// the monitor target is).
int bw_coop_viewport_hook(int viewport, int pass);
// The section's draw, as its last step: the HUD drawn again into player 2's
// view when that view was drawn this frame.
void bw_coop_draw_view_hud(Game::BaseGameSection* section, Graphics* graphics);
// True while the draws go into player 2's flat view on the monitor: the
// drawing only a flat view has (the course backdrop, the flat shadows) is
// then done in the headset too.
bool bw_coop_drawing_monitor_view();
