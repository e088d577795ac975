// The layer of framed option screens that slide over the table or the title: the pause menu,
// the how-to pages, the start options of a two-player match, the stage select and the settings
// menu (each a class of its own that builds its frame in this layer). The layer reads no
// touches itself (except the settings buttons, a menu of their own): the owner hands a screen
// scene points and it answers which button was hit. A screen that slides in answers only once
// it has come to rest, and while the pause menu, the how-to pages or the settings are on show a
// veil dims what lies behind them.
#pragma once

#include <memory>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/HowToPages.h"
#include "ui/PauseMenu.h"
#include "ui/SettingsMenu.h"
#include "ui/StageSelect.h"
#include "ui/StartOptions.h"

class OptionLayer : public eng::Layer {
public:
    /// The screens, by the tag of their frame.
    enum class FrameTag : int {
        HowTo = 1,
        Pause = 2,
        Settings = 4,
        Options = 5,  ///< start options or stage select
    };
    /// The node tag of the frame.
    static constexpr int tagOf(FrameTag frame) { return static_cast<int>(frame); }
    /// The settings menu inside its frame.
    static constexpr int kTagSettingMenu = SettingsMenu::kTagMenu;
    /// The veil behind the pause menu, the how-to pages and the settings.
    static constexpr int kTagVeil = 9;

    bool init() override;

    PauseMenu& pauseMenu() { return pause_; }
    HowToPages& howTo() { return howTo_; }
    const HowToPages& howTo() const { return howTo_; }
    StartOptions& startOptions() { return startOptions_; }
    StageSelect& stageSelect() { return stageSelect_; }
    SettingsMenu& settings() { return settings_; }
    const SettingsMenu& settings() const { return settings_; }

    /// Slides the screen with the tag up and away.
    void putAwayFrame(FrameTag frame);
    /// True when the screen with the tag is on show and has come to rest: only then do its
    /// buttons answer (a touch during the slide would hit a button on its way past).
    bool isFrameReady(FrameTag frame) const;
    /// The frame with the tag that is on show (not sliding away after putAwayFrame), or nullptr.
    eng::Node* frameOnShow(FrameTag frame) const { return shownFrame(frame); }
    /// The frame with the tag that is on show (not sliding away after putAwayFrame), or nullptr.
    eng::Node* shownFrame(FrameTag frame) const;
    /// The frame with the tag once it is on show and at rest, or nullptr.
    eng::Node* readyFrame(FrameTag frame) const;
    /// Adds a screen's frame picture at the position with the screen's tag; nullptr (nothing
    /// added) when the picture is missing. The pictures of a frame that slides in, asked for from
    /// here to slideIn, are decoded off the main thread (in a window), not on the frame of the
    /// touch that opens it.
    eng::Sprite* addFrame(FrameTag frame, const char* file, eng::Vec2 position);
    /// Slides a new frame down by the visible height onto the screen; it is ready when there.
    /// The slide starts once the frame's pictures are decoded (at most kDecodeWait later): it
    /// never shows with a picture missing.
    void slideIn(eng::Node* frame, bool eased);
    static constexpr float kDecodeWait = 0.25f;

    /// The size of the how-to and settings frames.
    float getFrameWidth() const { return frameWidth; }
    float getFrameHeight() const { return frameHeight; }

private:
    /// Fades the veil in while the pause menu, the how-to pages or the settings are on show, and
    /// out with the last of them.
    void updateVeil();

    PauseMenu pause_{*this};
    HowToPages howTo_{*this};
    StartOptions startOptions_{*this};
    StageSelect stageSelect_{*this};
    SettingsMenu settings_{*this};
    float frameWidth = 288;
    float frameHeight = 405;
    // Frames sliding away after putAwayFrame; they keep their tag until they remove themselves.
    std::vector<std::weak_ptr<eng::Node>> leaving;
    // Frames still sliding in.
    std::vector<std::weak_ptr<eng::Node>> arriving;
    // From addFrame to slideIn: the pictures asked for meanwhile decode off the main thread.
    std::unique_ptr<eng::DecodeWhileSliding> decoding_;
};
