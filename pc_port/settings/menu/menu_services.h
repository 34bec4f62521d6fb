// What the F1 menu's rows ask of the rest of the game: the headset, the
// running save's rules, the achievements, the game's volumes, the
// microphone, the creature quirks' way back to the ship, the texture packs
// and HD models, the VR layer's actions, the desktop's opener and the clock.
// The rows reach all of it through one object, so that their tests hand in
// a fake and watch every call; the game's own answers are the defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The VR page's feedback (haptics and the page's sounds) by its meaning.
enum class RowFeedback : int { Confirm = 1, Cancel = 2, Refuse = 3, Scroll = 4 };

// The microphone's reading while it listens.
struct MicReading {
    bool listening = false;
    float inputDb = -120.0f;    // the input level
    float toneDb = -120.0f;     // the strongest whistle-like tone
    float thresholdDb = -30.0f; // what a whistle needs
};

// The microphone features whose switches show why they do not work now.
enum class MicFeature : int { Whistle = 0, HearYou = 2, Parrot = 3 };

class MenuServices {
public:
    virtual ~MenuServices() = default;

    // The headset and the running game.
    virtual bool headsetActive();
    virtual bool inCave();
    virtual bool hardActive();
    virtual std::uint64_t nowMs();
    virtual double monitorRefreshHz();
    virtual void feedback(RowFeedback kind);
    virtual void closeMenu();

    // The gyro.
    virtual bool gyroPresent();
    virtual bool gyroCalibrating(float* secondsLeft);
    virtual void startGyroCalibration();

    // The achievements: the table and whether each is earned.
    virtual int achievementCount();
    virtual const char* achievementName(int id);
    virtual const char* achievementDescription(int id);
    virtual bool achievementUnlocked(int id);
    // Why the achievements are off now (a mode that keeps them), or null.
    virtual const char* achievementsOffReason();

    // The game's music (effects false) and sound-effects volume, 0..10, or
    // -1 while no sound configuration is loaded.
    virtual int volumeLevel(bool effects);
    virtual void setVolume(bool effects, int level);

    // The microphone.
    virtual std::string micStatusText();
    virtual MicReading micReading();
    // Why a feature does not work now, or empty.
    virtual std::string micFeatureStatus(MicFeature feature);

    // Back to the Ship: why it cannot be done now (null: it can), and the
    // request (true when taken).
    virtual const char* backToShipRefusal();
    virtual bool requestBackToShip();

    // Texture packs and HD models.
    virtual std::vector<std::string> installedPacks();
    virtual bool hdModelRowInstalled(int row);
    virtual int hdModelFilesPresent();
    virtual bool installRunning();
    virtual void installHdModelRow(int row);

    // The VR layer.
    virtual bool steamVrBackend();
    virtual bool appInLibrary();
    virtual bool addToLibrary();
    virtual bool headsetStreamed();
    virtual float maxRenderResolution();
    virtual std::string controllerModel(int hand);
    virtual bool cardsPending();
    virtual void stopCards();
    virtual void showCardsAgain();
    virtual void requestRecenter();
    // The height offset for the player's standing eye height; -100 without a reading.
    virtual float matchHeight();
    virtual void startGloveFit();
    virtual bool gloveFitRunning();
    virtual const char* gloveFitLabel();
    // The name of the button that skips a cutscene, or empty.
    virtual std::string skipButtonName();

    // Bindings.
    virtual const char* actionName(int action);
    virtual const char* keyName(int code);
    virtual const char* padControlName(int code);
    virtual int defaultKey(int action);
    virtual int defaultSecondKey(int action);
    // The control an unbound action falls back to, or null.
    virtual const char* defaultPadControlName(int action);

    // The desktop.
    virtual std::string saveFolder();
    // Opens an address with the desktop's opener; false when nothing opened.
    virtual bool openUrl(const std::string& address);
    // A test run: no browser opens.
    virtual bool testHidden();
};

// The object the rows ask; the game's own until a test hands in another.
MenuServices& f1menu_services();
// Replaces it (null: back to the game's own).
void f1menu_set_services(MenuServices* services);
