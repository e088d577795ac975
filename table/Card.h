// One playing card on the table: its identity and its two sides, the turn-over and the fade-out.
#pragma once

#include <string>

#include "engine/Node.h"

class Card : public eng::Layer {
public:
    /// Child tags of the two sides.
    static constexpr int kTagFace = 0;
    static constexpr int kTagBack = 1;
    /// Child z-orders of the two sides (the face draws above the back).
    static constexpr int kZBack = 1;
    static constexpr int kZFace = 2;

    /// Face down, centred anchor, 100 x 150 points.
    bool init() override;
    std::string typeName() const override { return "Card"; }

    /// Adds the back sprite of the normal style (tag 1, visible).
    virtual void setBackSide();
    /// Adds the back sprite of the simple style (tag 1, visible).
    virtual void setBackSideSimple();
    /// Sets the card id from the face number 1-54 and adds the hidden face sprite (tag 0).
    virtual void setFaceSide(int faceNumber);
    /// The same with the simple style's face.
    virtual void setFaceSideSimple(int faceNumber);
    /// The card id (face number - 1), -1 before a face is set.
    virtual int getCardID() const { return cardID; }

    /// Turns the card over, d seconds per half, and posts "FLIPED" when the turn is over.
    virtual void flipWithCall(float d);
    /// Turns the card over, d seconds per half, without a notice.
    virtual void flip(float d);
    /// The shown side grows to the end scale while it fades out; the other side is hidden.
    virtual void fadeOut(float duration, float endScale);

    /// True when the face is the side that is (or is becoming) visible.
    bool isFaceShown() const { return faceShown; }

    /// Sprite-frame name of a face number in a style ("s01.png", "h09s.png", "x03.png" ...).
    static std::string faceFrameName(int faceNumber, bool simple);
    /// Sprite-frame name of the back in a style.
    static std::string backFrameName(bool simple);

protected:
    void addBack(bool simple);
    void addFace(int faceNumber, bool simple);
    /// The first half of a turn: the shown side turns edge-on and hides.
    void turnOut(float d, bool notify);
    /// The second half: the other side turns in (and "FLIPED" is posted with notify).
    void turnIn(float d, bool notify);

    int cardID = -1;
    bool faceShown = false;
};
