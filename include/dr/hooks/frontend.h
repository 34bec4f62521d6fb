// What the save scene and its object ask of the front end's save flow
// (src/plugProjectQuilloryU/frontend): the one flow of the game, made on the
// scene's heap with its window's and card dialog's resources as the scene
// loads, then set up, started and driven by the object until it finishes.
#pragma once

class QKRHeap;
class QUTGamePad;

// Makes the flow on the heap (or takes the one there is) and loads the
// window, the card dialog and the card's header pictures onto it.
void fe_save_prepare(QKRHeap* heap);
// The pad of the flow, its window and its dialog; the save kind (0 the
// game, 1 options only) and the flow's two flags.
void fe_save_setup(QUTGamePad* pad, int saveKind, bool noContinue, bool skipQuestion);
void fe_save_start();
void fe_save_update();
void fe_save_draw();
// True without a flow.
bool fe_save_is_finish();
// 0 saved, 1 backed out, 2 not saved and play on, 3 not saved and stop, 4
// card trouble.
int fe_save_result();
