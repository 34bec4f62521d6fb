// Defined in src/plugProjectTervaneU/movie.
// Cutscene frame interpolation: during a cutscene the game logic runs at its
// fixed tick while the display may run faster. Each tick records the models
// entered for drawing and keeps a snapshot of their matrices for the last two
// ticks; a display frame between two ticks writes blended matrices into those
// models and the camera, lets the section draw, and then puts every byte back.
// The picture therefore runs one tick behind the logic: the frames after tick
// N show the way from tick N-1 to tick N.
//
// Every container lives on the C heap (the calling thread's host-heap switch
// is set for each call) and is freed at exit. Main thread only.
#pragma once

#include <cstddef>

class Q3DModel;

// What an in-between frame came to, counted by the debug report.
enum class MovieInterpResult : int {
    Ok = 0,
    NoFraction = 1, // the fraction lies outside [0, 1)
    NoView = 2,     // no single view, or the world changed since the capture
    Cut = 3,        // the camera jumped or turned too far: never blended
};

// Whether the section's saved draw lists are handed back by a restore.
enum class MovieDrawLists : int { Keep, Restore };

// Before the update of a game tick during a cutscene.
void beginMovieRecording();
// Before every update outside cutscene mode: forgets records and snapshots.
void resetMovieInterpolation();
// After that update: the recorded models' matrices become the current
// snapshot, the old current one the previous.
void captureMovieTick();
// Blends the camera and the captured models by `fraction` (0 to 1) of the
// way from the previous tick to the current one; true when the frame is set
// up and the section may draw it.
bool interpolateMovieFrame(float fraction);
// After the section drew an interpolated frame: everything back as it was.
void restoreMovieFrame(MovieDrawLists drawLists);
void restoreMovieFrameAll();
// The restore without the draw lists, then the camera manager's update.
void finishMovieFrame();
// The view calculation of every captured model, for a further view (the one
// an immersive cutscene lends the frame, or another drawn while an
// interpolated frame is up); nothing once a new map or an emptied heap has
// taken the captured models away.
void viewCalcMovieModels();
// Counts a result; every 120th call prints the counters (only with
// ZIBBET_MOVIE_INTERP_DEBUG).
void reportMovieInterp(MovieInterpResult result, std::size_t blended, std::size_t viewOnly);
// Whether blended matrices are in place now (tests and the draw helpers).
bool movieFrameApplied();
