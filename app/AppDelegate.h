// The application delegate: how the engine starts Tavro, sends it to the background and brings it
// back, and what the scripted runner's dump shows of the game.
#pragma once

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Types.h"

/// What launch chooses for the view and the game manager from the platform and the frame height.
struct LaunchChoice {
    bool setsView = false;         ///< false: the design resolution is left alone
    eng::Size design;              ///< design resolution in points (when setsView)
    int bgType = 1;                ///< 1 = 320 x 568, 2 = 320 x 480
    bool isiOS = false;            ///< picks the AAC music and effects
    bool logsFrameHeight = false;  ///< iPhone and iPad write "framesize_height_%f" first
};

/// The platform table, row for row: Android by the frame height (strictly above 960 px is tall),
/// iPhone likewise, iPad always tall, any other platform touches no view setting and claims iOS.
LaunchChoice choosePlatformSettings(eng::Platform platform, float frameHeightPx);

/// The platform the table is asked about. A desktop can play neither the AAC music nor the AAC
/// effects that the table's last row would pick, so the desktops take the Android rows.
eng::Platform platformForLaunch(eng::Platform reported);

/// The launch rule: a desktop window whose frame height nobody chose gets the tall design area at
/// any size (the table scaled down to fit), as a laptop display of 768 to 1024 pixels would
/// otherwise give it the crowded short one; a frame height that was chosen (--frame-height, a
/// headless run) and every other platform follow the platform table.
LaunchChoice chooseLaunchSettings(eng::Platform reported, float frameHeightPx,
                                  bool frameHeightChosen);

/// Whether the system language is Japanese: as the engine reports it, or, when the engine knows
/// no language (Other), by the user's preferred locale.
bool isJapaneseLanguage(eng::Language reported);

class AppDelegate : public eng::Application {
public:
    /// Tavro's application: its product facts go to the engine (app/Product.h).
    AppDelegate();
    ~AppDelegate() override = default;

    /// Whether the view's frame height is one that was asked for (true, the default: a headless
    /// run, --frame-height, a test) or just the size the desktop window got (false).
    void setFrameHeightChosen(bool chosen) { frameHeightChosen_ = chosen; }
    /// The language this run asks for (--lang, the page's ?lang=): over the stored choice and the
    /// system's; empty for none.
    void setLanguageOption(std::string code) { languageOption_ = std::move(code); }

    /// Chooses the language of the texts and pictures before the view opens.
    void applicationDidOpenFiles() override;
    /// View, frame interval, design area, platform facts, card sheets, then the title scene.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop; music and scene state stay as they are.
    void applicationDidEnterBackground() override;
    /// Starts the frame loop again.
    void applicationWillEnterForeground() override;
    /// Adds the game's fields to a runner dump: listeners, recent audio requests, the stored keys,
    /// the game manager's facts, the title's menu, and the match state when a match runs.
    void dumpState(eng::JsonWriter& w) override;
    /// The title's pictures as a desktop window nobody sized shows them (its tall background, the
    /// buttons, the sound button as the store has it); none when the frame height was chosen.
    std::vector<std::string> firstFramePictures() const override;
    /// The card sheets and the pictures of the title and of a match.
    std::vector<std::string> requiredAssets() const override;

private:
    bool frameHeightChosen_ = true;
    std::string languageOption_;
};
