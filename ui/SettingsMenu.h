// The settings menu: five rows of buttons (the COM's strength, the number of lines, the card
// faces, the flip speed, the language), each storing its value the moment it is pressed (a
// language is shown at once: the menu is drawn again in it, and its owner is told), and two close
// controls (the cross at the top, the button at the bottom). The buttons are a menu of their
// own that takes touches itself; the close controls are plain pictures the owner asks about.
#pragma once

#include <functional>

#include "engine/Types.h"

class OptionLayer;

namespace eng {
class Node;
class Sprite;
}  // namespace eng

/// The rows of the settings menu.
enum class SettingRow {
    ComStrength,  ///< five strengths, "ComStrength" 0-4
    FieldType,    ///< three numbers of lines, "FieldType" 0-2
    FaceStyle,    ///< drawn or simple faces, "SimpleCardType"
    FlipSpeed,    ///< three speeds, "FlipSpeed" 0-2
    Language,     ///< the languages, "Language" "ja" or "en"
};

/// One button: its row and the value it chooses there.
struct SettingButton {
    SettingRow row;
    int choice;
};

class SettingsMenu {
public:
    /// The menu of buttons inside the frame.
    static constexpr int kTagMenu = 10;
    /// The size of the rows' headings, in points.
    static constexpr float kHeadingPoints = 18;
    /// The headings keep this far inside the frame's sides, clear of its rim and close button.
    static constexpr float kHeadingInset = 28;

    explicit SettingsMenu(OptionLayer& layer) : layer_(layer) {}

    /// Slides the menu in with the stored choices marked; its buttons answer once it is at rest.
    void open();
    /// A button: stores its value at once and marks it the chosen one of its row. A choice the
    /// row does not have is logged and changes nothing.
    void press(SettingButton button);
    /// True when the point is on either close control of the menu at rest.
    bool closeTouched(eng::Vec2 point) const;

    int rowOffset() const { return rowOffset_; }
    /// Called when a language is chosen, once the menu shows it: the screen below draws itself
    /// again.
    void setOnLanguageChange(std::function<void()> fn) { onLanguageChange_ = std::move(fn); }
    /// Draws the menu at rest again in the language shown, leaving out each picture (and the
    /// headings, when it is their face) still on its way; its owner calls it again once they are
    /// here.
    void redraw();

private:
    // The controls, the headings and the buttons of a frame, the stored choices marked.
    void fill(eng::Sprite* frame);
    // The menu drawn again in the language now shown.
    void showLanguage();
    void addHeadings(eng::Sprite* frame) const;
    void addButtons(eng::Sprite* frame);
    /// Greys every button but the stored choice of each row.
    void greyAllButStored(eng::Node* menu) const;
    eng::Node* shownMenu() const;

    OptionLayer& layer_;
    int rowOffset_ = 24;
    std::function<void()> onLanguageChange_;
};
