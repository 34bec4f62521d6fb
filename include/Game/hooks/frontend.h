// What the story's file state asks of the front end
// (src/plugProjectQuilloryU/frontend): the file-select flow, made on the
// state's own heap while its resources load, driven every frame, and gone
// with that heap.
#pragma once

class QKRHeap;
class QUTGamePad;

// Makes the flow on the heap and loads the file-select screen, the card
// dialog and the card's header pictures onto it (loader thread); the pad
// drives both.
void fe_file_select_create(QKRHeap* heap, QUTGamePad* pad);
void fe_file_select_start();
void fe_file_select_update();
void fe_file_select_draw();
// False before the flow is made and while it runs.
bool fe_file_select_is_finish();
// 1 a new game, 2 the chosen file continues, 3 back to the title.
int fe_file_select_result();
void fe_file_select_reset();
