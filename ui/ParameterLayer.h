// The status panel along the edges of the table: one panel per player with suit mark and cards
// taken, the turn flag and the win stars in a match; the stage number and the limit (misses or
// time left) in stage mode. In the face-to-face layout player 1's pieces sit at the bottom edge,
// turned round for the player across the device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace eng {
class Sprite;
}

class ParameterLayer : public eng::Layer {
public:
    /// Children by tag.
    enum Tag : int {
        kTagPanel0 = 1,  ///< player 0's panel, or the limit frame in stage mode
        kTagPanel1 = 2,  ///< player 1's panel, or the stage frame in stage mode
        kTagLimitFrame = 1,
        kTagStageFrame = 2,
        kTagFlagA = 3,
        kTagFlagB = 4,
    };
    /// Tags inside a frame.
    static constexpr int kTagText = 1;
    static constexpr int kTagLimitIcon = 2;  ///< a panel's icon: the mark, the hand or the clock
    /// The least room between a panel's icon and its text, and the frame's rim the text keeps off.
    static constexpr float kTextGap = 3.0f;
    static constexpr float kRimWidth = 4.0f;

    /// The pictures the panels show when play starts: the stage and limit frames in stage mode,
    /// else both players' panels with their marks and the turn flag.
    static std::vector<std::string> picturesForPlay(bool stageMode, const int8_t marks[2]);

    bool init() override;

    void setIsShortSize(bool v) { isShortSize = v; }
    int getLimitCount() const { return limitCount; }

    /// Creates one player panel just off screen and slides it in.
    bool renderParamData(char player, char mark, bool faceToFace);
    /// Replaces a panel's count text ("%d枚", or "計%d枚" for the match total).
    bool updateGainCardData(char player, char count, bool total);
    /// Adds one spinning win star; starIndex is the number of rounds the player had already won.
    bool updateWinData(char player, char starIndex, bool faceToFace);
    /// Slides both player panels out and removes them.
    void putAwayParamData();
    /// Creates both turn flags for the player who moves first.
    void renderFlag(char leadPlayer, bool faceToFace);
    /// Moves the flags to the player whose turn begins.
    void moveFlag(char nextPlayer, bool faceToFace);
    /// Creates the stage and limit frames off screen (limitType 0: misses, other: seconds).
    bool renderLimit(int limit, char limitType, char stage);
    /// Replaces the limit frame's text with misses used or seconds left.
    bool updateLimit(int value, char limitType);
    /// Slides both stage-mode frames in, or out and away.
    bool popUpLimit(bool in);
    /// all: remove everything at once; otherwise fade the turn flags out.
    void reset(bool all);

    /// Edge margin: 16 points, 12 on the short screen; also the size of the panels' text.
    float margin() const { return marginFor(isShortSize); }
    /// The turn flag's size, as a share of its picture.
    float flagScale() const { return isShortSize ? 0.25f : 0.4f; }
    /// Where a player's win star stands across the row (the first is index 0).
    float winStarX(char player, char starIndex) const;
    /// The width of a win star, and of its picture, in points.
    static constexpr float kStarPoints = 12.0f;
    static constexpr float kStarPicturePoints = 64.0f;
    /// The width of the flag's picture in points.
    static constexpr float kFlagPicturePoints = 64.0f;
    static float marginFor(bool shortSize) { return shortSize ? 12.0f : 16.0f; }

protected:
    /// A blank data frame at p with the tag, added to the layer; nullptr when the picture is missing.
    eng::Sprite* addFrame(eng::Vec2 p, int tag);
    /// Puts a white label of the panel's text size into the frame.
    void putText(eng::Node* frame, const char* text, eng::Vec2 p, int tag);
    /// Replaces the text tag 1 of a frame, at five eighths of its width.
    void replaceText(eng::Node* frame, const char* text);

    int limitCount = 0;
    bool isShortSize = false;
};
