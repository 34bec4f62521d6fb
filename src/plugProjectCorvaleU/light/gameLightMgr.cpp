/*
 * Builds the light manager and its settings as a tree of named nodes, and fills the settings from
 * a text light file. loadSettings reads the version and the light type, then readSettings passes
 * the stream to the sun setting or to the spot settings, which pass it on to their parts in a
 * fixed order. Reading stops at the first part that fails, so the parts after it keep the values
 * they had. The constructors supply the defaults and ranges.
 */
#include "Game/GameLightMgr.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "Game/ShadowMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"
#include "Stream.h"

namespace Game {

namespace {

// The order matters: the sun setting's constructor pairs these names with mTimes by index, and its
// read fills mTimes in that same order.
const char* const kTimeNames[GameLightSunSetting::kTimeCount] = {"夜", "朝", "昼", "夕", "デモ中"};

} // namespace

ColorParms::ColorParms(int r, int g, int b, int a)
    : Parameters("ColorParms"),
      mRed(this, makeID32("u800"), "赤", r, 0, 255),
      mGreen(this, makeID32("u801"), "緑", g, 0, 255),
      mBlue(this, makeID32("u802"), "青", b, 0, 255),
      mAlpha(this, makeID32("u803"), "アルファ", a, 0, 255) {}

// The file's values are kept unclamped in the set; a colour byte is only
// what fits.
void ColorParms::get(uint8_t out[4]) const {
    // Limits before the cast, which would otherwise wrap: 300 becomes 255 and not 44, and -5
    // becomes 0.
    const int values[4] = {mRed.value, mGreen.value, mBlue.value, mAlpha.value};
    for (int i = 0; i < 4; i++) out[i] = uint8_t(values[i] < 0 ? 0 : (values[i] > 255 ? 255 : values[i]));
}

SpotParms::SpotParms() : Parameters("SpotParms"), mCutoff(this, makeID32("f000"), "カットオフ", 60.0f, 0.0f, 90.0f) {}

GameFogParms::GameFogParms()
    : Parameters("GameFogParms"),
      mStart(this, makeID32("f000"), "開始z値", 1000.0f, 0.0f, 15000.0f),
      mEnd(this, makeID32("f001"), "終了z値", 15000.0f, 0.0f, 15000.0f) {}

GameLightTimeSetting::GameLightTimeSetting(const char* name_)
    : mMainDiffuse("メイン拡散光"),
      mSubDiffuse("サブ拡散光"),
      mSpecular("スペキュラ"),
      mAmbient("アンビエント"),
      mFog("フォグ"),
      mShadow("影") {
    name = name_;
    // The nodes hooked in are members of this object, so it must stay at its address while the
    // tree is in use.
    for (CNode* s :
         {static_cast<CNode*>(&mMainDiffuse), static_cast<CNode*>(&mSubDiffuse), static_cast<CNode*>(&mSpecular),
          static_cast<CNode*>(&mAmbient), static_cast<CNode*>(&mFog), static_cast<CNode*>(&mShadow)})
        add(s);
}

// The chain is the order of the parts in the file. It stops at the first failure: if the fog
// fails, the shadow is not read, while the four lights before them keep what they were given.
bool GameLightTimeSetting::read(Stream& stream) {
    return mMainDiffuse.read(stream) && mSubDiffuse.read(stream) && mSpecular.read(stream) && mAmbient.read(stream) &&
           mFog.read(stream) && mShadow.read(stream);
}

GameLightSunSetting::MoveParms::MoveParms()
    : Parameters("MoveParms"),
      mDistance(this, makeID32("f000"), "光源までの距離", 20000.0f, 0.0f, 30000.0f),
      mSunrise(this, makeID32("f001"), "日の出角度", 20.0f, 0.0f, 360.0f),
      mSunset(this, makeID32("f002"), "日の入角度", 160.0f, 0.0f, 360.0f) {}

GameLightSunSetting::GameLightSunSetting()
    : mTimes{GameLightTimeSetting(kTimeNames[0]), GameLightTimeSetting(kTimeNames[1]),
             GameLightTimeSetting(kTimeNames[2]), GameLightTimeSetting(kTimeNames[3]),
             GameLightTimeSetting(kTimeNames[4])} {
    name = "太陽タイプ設定";
    for (GameLightTimeSetting& t : mTimes) add(&t);
}

bool GameLightSunSetting::read(Stream& stream) {
    // The sun's path values come before the five times of day in the file.
    if (!mMoveParms.readChecked(stream)) return false;
    for (GameLightTimeSetting& t : mTimes)
        if (!t.read(stream)) return false;
    return true;
}

GameLightSpotSetting::MoveParms::MoveParms()
    : Parameters("MoveParms"), mDistance(this, makeID32("f000"), "光源までの距離", 1000.0f, 0.0f, 30000.0f) {}

GameLightSpotSetting::GameLightSpotSetting(const char* name_)
    : mSpot1("スポットライト1"),
      mSpot2("スポットライト2"),
      mSpecular("スペキュラ"),
      mAmbient("アンビエント"),
      mFog("フォグ"),
      mShadow("影") {
    name = name_;
    for (CNode* s : {static_cast<CNode*>(&mSpot1), static_cast<CNode*>(&mSpot2), static_cast<CNode*>(&mSpecular),
                     static_cast<CNode*>(&mAmbient), static_cast<CNode*>(&mFog), static_cast<CNode*>(&mShadow)})
        add(s);
}

bool GameLightSpotSetting::read(Stream& stream) {
    return mMoveParms.readChecked(stream) && mSpot1.read(stream) && mSpot2.read(stream) && mSpecular.read(stream) &&
           mAmbient.read(stream) && mFog.read(stream) && mShadow.read(stream);
}

GameLightMgrSetting::GameLightMgrSetting() : mWithLight("懐中電灯アリ"), mWithoutLight("懐中電灯ナシ") {
    name = "設定";
    showType();
}

// Makes the tree show only the settings that fit the current type. Settings taken out are merely
// unhooked and keep their values. The parent test allows for the first call, when none is hooked
// in yet, and removing before adding means a repeated call adds nothing twice.
void GameLightMgrSetting::showType() {
    for (CNode* c : {static_cast<CNode*>(&mSun), static_cast<CNode*>(&mWithLight), static_cast<CNode*>(&mWithoutLight)})
        if (c->parent == this) c->removeFromParent();
    if (isSun()) {
        add(&mSun);
    } else {
        add(&mWithLight);
        add(&mWithoutLight);
    }
}

GameLightMgr::GameLightMgr(const char* name_)
    : LightMgr(name_),
      mMainLight("メインライト", 1, LightObj::Spot, 0xFFFFFFFF),
      mSubLight("サブライト", 2, LightObj::Spot, 0xFF404080),
      mSpecLight("スペキュラ-ライト", 128, LightObj::Specular, 0xFFFFFFFF) {
    mMainLight.direction = Vector3f(0.0f, -1.0f, 0.0f);
    mSubLight.direction = Vector3f(0.0f, 1.0f, 0.0f);
    mSpecLight.shininess = 40.0f;
    addLight(&mMainLight);
    addLight(&mSubLight);
    addLight(&mSpecLight);
    add(&mSetting);
    mFog.type = 2;
    add(&mFog);
    mActiveEvents.name = "active events";
    mFreeEvents.name = "free events";
    // Every slot of the fixed array starts on the free list; the destructor empties both lists,
    // wherever a slot is by then.
    for (GameLightEventNode& e : mEvents) mFreeEvents.add(&e);
    if (shadowMgr) shadowMgr->setLightSetting(mShadowColour);
}

// The members are this object's own: unhooked before they go, so that no
// list points into a destroyed node.
GameLightMgr::~GameLightMgr() {
    for (CNode* list : {&mActiveEvents, &mFreeEvents})
        while (CNode* n = list->child) n->removeFromParent();
    // Takes back the colour the constructor handed over, which is a member of this object and ends
    // with it.
    if (shadowMgr) shadowMgr->setLightSetting(nullptr);
}

// ---- the light file --------------------------------------------------------

namespace {

// The file its loader is reading, for the reader's lines: " <path>", or ""
// when none is.
std::string lightFileName() {
    const char* file = QUTException::ReadingGameFile::current();
    return file ? std::string(" ") + file : std::string();
}

} // namespace

// Returns false only when the file ends before its version or its type, and then no setting has
// changed. A file that ends later still returns true and counts as a load.
bool GameLightMgr::loadSettings(Stream& stream) {
    stream.mode = STREAM_MODE_TEXT;
    if (!textTokenFollows(stream)) {
        pc_note_refused_game_file(QUTException::ReadingGameFile::current());
        std::printf("[Light] light file%s refused: it ends before its version\n", lightFileName().c_str());
        std::fflush(stdout);
        return false;
    }
    ID32 version;
    version.read(stream);
    const bool current = version == makeID32("0001");
    // Only 0001 and the older 0000 are accepted. Any other version panics, since the layout of
    // what follows would be unknown.
    if (!current && version != makeID32("0000"))
        QUTException::panic("gameLightMgr", __LINE__, "Unknown version [%08x]", unsigned(version.getID()));
    if (!textTokenFollows(stream)) {
        pc_note_refused_game_file(QUTException::ReadingGameFile::current());
        std::printf("[Light] light file%s refused: it ends before its light type\n", lightFileName().c_str());
        std::fflush(stdout);
        return false;
    }
    mSetting.mType = stream.readByte();
    // Must follow the change of mType, or the tree would still show the settings of the previous
    // type.
    mSetting.showType();
    version.copyString(mVersion);
    mLoadCount++;
    // For example, a spot file of version 0001 that stops after the first flashlight setting keeps
    // that one and leaves mWithoutLight unchanged.
    if (!readSettings(stream, current)) {
        std::printf("[Light] light file%s %s ends early: the settings it gave are kept, the rest stay built in\n",
                    lightFileName().c_str(), mVersion);
        std::fflush(stdout);
    }
    return true;
}

// The older layout gives the spot type's flashlight setting only.
bool GameLightMgr::readSettings(Stream& stream, bool current) {
    // The sun type is read the same way for both versions; only the spot type looks at current.
    if (mSetting.isSun()) return mSetting.mSun.read(stream);
    if (!mSetting.mWithLight.read(stream)) return false;
    // Version 0000 counts as complete here, and mWithoutLight keeps the values it had.
    return !current || mSetting.mWithoutLight.read(stream);
}

} // namespace Game

bool game_light_load_settings(Game::GameLightMgr& lights, Stream& stream) { return lights.loadSettings(stream); }
