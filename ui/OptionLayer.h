// The framed option screens that slide over the table or the title: the pause menu, the how-to
// pages, the start options of a two-player match, the stage select and the settings menu. The
// layer reads no touches itself (except the settings buttons, a menu of their own): the owner
// hands it scene points and it answers which button was hit. A screen that slides in answers
// only once it has come to rest, and while the pause menu, the how-to pages or the settings are
// on show a veil dims what lies behind them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Node.h"

namespace eng {
class Sprite;
}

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
    static constexpr int kTagSettingMenu = 10;
    /// The veil behind the pause menu, the how-to pages and the settings.
    static constexpr int kTagVeil = 9;

    bool init() override;

    // --- pause menu ---
    /// Slides in the pause menu; its third button is retry in stage mode, else the sound switch.
    void renderPauseFrame(bool soundOn, bool stageMode);
    /// -1 none, 0 how-to, 1 back to title, 2 sound switch (match) or retry (stage mode), 3 resume.
    int checkPushButtonPause(eng::Vec2 point, bool stageMode);

    // --- how-to pages ---
    /// Slides in the how-to frame showing the page, with or without its close button.
    void renderHowtoFrame(int page, bool withClose);
    /// Fades a page picture into the how-to frame.
    void renderPage(int page);
    /// Turns to the second page (false), or answers true when there is none.
    bool pageUp();
    /// 1 when the point is on the close button, else -1.
    int checkPushButtonHowto(eng::Vec2 point);

    // --- start options and stage select ---
    void renderStartOption();
    /// The 30 stages; those above clearStage + 1 are locked, those up to clearStage starred.
    void renderStageSelect(int clearStage);
    /// Stage select: 0 or the stage 1-30. Start options: 0 or the button 1-8 (tints follow).
    int checkStartOptionButton(bool stageSelect, eng::Vec2 point);
    /// Replaces one player's suit mark on the start options.
    void changeOptionSuit(char player, char suit);
    /// Slides the screen with the tag up and away.
    void putAwayFrame(FrameTag frame);
    /// True when the screen with the tag is on show and has come to rest: only then do its
    /// buttons answer (a touch during the slide would hit a button on its way past).
    bool isFrameReady(FrameTag frame) const;

    // --- settings menu ---
    void renderSettingFrame(int unused);
    void renderIndex(eng::Sprite* frame);
    void renderMenu(eng::Sprite* frame);
    /// Greys the buttons of values not chosen: all rows from the store, or the row of id.
    void renderNonActiveButton(bool refreshAll, int8_t id, bool unused);
    /// A settings button: stores its value at once and marks it.
    void buttonOperation(int8_t id, bool unused);
    /// 1 when the point is on either close control of the settings menu, else -1.
    int checkPushButton(eng::Vec2 point);

    virtual int getHowtoPage() const { return howtoPage; }
    virtual void setHowtoPage(int v) { howtoPage = v; }
    virtual float getFrameWidth() const { return frameWidth; }
    virtual void setFrameWidth(float v) { frameWidth = v; }
    virtual float getFrameHeight() const { return frameHeight; }
    virtual void setFrameHeight(float v) { frameHeight = v; }
    virtual bool getPauseSoundOn() const { return pauseSoundOn; }
    virtual void setPauseSoundOn(bool v) { pauseSoundOn = v; }
    virtual int getSettingRowOffset() const { return settingRowOffset; }
    virtual void setSettingRowOffset(int v) { settingRowOffset = v; }

    /// The frame with the tag that is on show (not sliding away), or nullptr.
    eng::Node* frameOnShow(FrameTag frame) const { return shownFrame(frame); }

protected:
    /// The frame with the tag that is on show (not sliding away after putAwayFrame), or nullptr.
    eng::Node* shownFrame(FrameTag frame) const;
    /// The frame with the tag once it is on show and at rest, or nullptr.
    eng::Node* readyFrame(FrameTag frame) const;
    /// Slides a new frame down by the visible height onto the screen; it is ready when there.
    void slideIn(eng::Node* frame, bool eased);
    /// Fades the veil in while the pause menu, the how-to pages or the settings are on show, and
    /// out with the last of them.
    void updateVeil();

    int howtoPage = 0;
    float frameWidth = 288;
    float frameHeight = 405;
    bool pauseSoundOn = true;
    int settingRowOffset = 24;
    // Frames sliding away after putAwayFrame; they keep their tag until they remove themselves.
    std::vector<std::weak_ptr<eng::Node>> leaving;
    // Frames still sliding in.
    std::vector<std::weak_ptr<eng::Node>> arriving;
};
