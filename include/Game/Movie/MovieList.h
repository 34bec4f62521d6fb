// Defined in src/plugProjectTervaneU/movie.
// The movie list: every scripted cutscene of the game with its staging (its
// folder, which names its script archive, the course it belongs to, its
// origin and facing, the kinds that stay visible, its fades and how it may be
// skipped). It is read once at boot from "user/Dorrit/movie/demos.txt"; the
// movie player looks movies up in it by name and the sections test the
// playing movie's name with `MovieConfig::is`.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "ID32.h"
#include "TagParameters.h"
#include "Vector3.h"

class Stream;

namespace Game {

struct MovieConfig : public CNode {
    static constexpr int kNameSize = 32;

    // The record's names block: "demo_name" and "folder", each one token.
    struct TParms : public TagParameters {
        TParms() : TagParameters("MovieConfigTag"), demoName(this, "demo_name"), folder(this, "folder") {}
        StringTagParm demoName;
        StringTagParm folder;
    };

    // How the origin is chosen; the first bit set wins.
    enum OriginMode : uint8_t {
        kOriginKeepPrevious = 0x01,
        kOriginFromRecord = 0x02,
        kOriginFromRequest = 0x04,
        kOriginFromRequestOpenFacing = 0x08,
        kOriginFollowRequest = 0x10,
    };
    enum SkipFlag : uint16_t {
        kSkipByAnyButton = 0x1,
        kSkipNeverByButtons = 0x2,
    };
    // Kinds that stay visible while the movie plays.
    enum VisibilityFlag : uint16_t {
        kShowZibbis = 0x1,
        kShowEnemies = 0x2,
        kShowPellets = 0x4,
        kShowCaptains = 0x8,
    };
    enum FadeFlag : uint16_t {
        kFadeOutBeforeLoad = 0x1,
        // Of the two bits 1-2, this value alone fades in; any other clears.
        kFadeInMask = 0x6,
        kFadeInSlow = 0x2,
        kBlackWhileLoading = 0x4,
    };

    MovieConfig();
    // A record of that folder with the defaults otherwise.
    explicit MovieConfig(const char* folder_) : MovieConfig() { setFolder(folder_); }
    // Frees a name token a cut record left unclaimed.
    ~MovieConfig() override;
    MovieConfig(const MovieConfig&) = delete;
    MovieConfig& operator=(const MovieConfig&) = delete;

    // One record in the file's layout for its version.
    void read(Stream& stream);

    // The folder begins with `text`.
    bool is(const char* text) const;
    bool isSkipByAnyButton() const { return (skipFlags & kSkipByAnyButton) && !(skipFlags & kSkipNeverByButtons); }
    bool isUnskippableInSpeedrun() const { return (skipFlags & kSkipNeverByButtons) != 0; }
    // Sets the folder (and so the name a lookup matches), cut to 31 characters.
    void setFolder(const char* text);

    ID32 version;
    uint8_t originMode = kOriginFromRecord;
    char demoName[kNameSize] = {};
    char folder[kNameSize] = {};
    TParms parms;
    Vector3f position;
    float angle = 0.0f; // degrees
    int courseIndex = -1;
    char mapName[kNameSize] = "nomap";
    uint16_t skipFlags = kSkipByAnyButton;
    uint16_t visibilityFlags = 0;
    uint16_t fadeFlags = kFadeOutBeforeLoad | kFadeInSlow;
    int32_t suspendLimit = 0;

private:
    void readNames(Stream& stream);
    void readLaterFlags(Stream& stream);
    void readCourse(Stream& stream);
};

class MovieList : public CNode {
public:
    static constexpr const char* kPath = "user/Dorrit/movie/demos.txt";

    // Reads the list file; a missing one leaves the list empty.
    MovieList();
    // An empty list for a caller that feeds the reader itself.
    struct Empty {};
    explicit MovieList(Empty);
    ~MovieList() override;
    MovieList(const MovieList&) = delete;
    MovieList& operator=(const MovieList&) = delete;

    void read(Stream& stream);
    // The first record whose folder begins with `name` and, when a course is
    // given, whose map name begins with it; null when none.
    MovieConfig* findConfig(const char* name, const char* courseName);
    // The first record in file order; the rest follow through `next`.
    MovieConfig* first() { return static_cast<MovieConfig*>(head.child); }

    // The story's first visit of a cave: every record of origin mode `from`
    // whose folder ends in the cave's four-character id becomes mode `to`.
    void changeKind(uint32_t caveId, int from, int to);

    // Heads the list: the records are its children, in file order.
    MovieConfig head;
};

// Created by the boot's loader job (`createMovieList`); the main thread reads
// it only after that job has completed.
extern MovieList* movieList;
void createMovieList();

} // namespace Game
