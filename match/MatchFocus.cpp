#include "match/MatchFocus.h"

#include "engine/Sprite.h"
#include "engine/Store.h"
#include "manager/GameManager.h"
#include "match/MainScene.h"
#include "match/MatchTable.h"
#include "match/MatchVoice.h"
#include "ui/GameObject.h"
#include "ui/OptionFocus.h"
#include "ui/OptionLayer.h"

namespace focus {

namespace {

void addMenu(std::vector<eng::FocusTarget>& out, MainScene& m, int tag) {
    eng::addMenuTargets(out, m.getChildByTag<eng::Menu>(tag));
}

// The cards still on the board: the face-down ones, and the one just turned up, so that the ring
// stays where the player pressed and the next arrow counts from there.
void addBoardCards(std::vector<eng::FocusTarget>& out, MainScene& m) {
    if (!m.view().dealer()) return;
    for (const match::CardCell& cell : match::boardCells(*m.view().dealer()))
        if (cell.card && cell.state >= 0) {
            out.push_back(eng::FocusTarget::of(cell.card, cell.gridIndex));
            out.back().group = kCardGroup;
        }
}

// The outcome on display that the next press (like the next touch) takes away.
void addOutcome(std::vector<eng::FocusTarget>& out, MainScene& m) {
    GameObject* g = m.view().gameObject();
    if (!g) return;
    if (eng::Node* left = g->getChildByTag(GameObject::kTagFinishLeft)) {
        out.push_back(eng::FocusTarget::around(
            {left, g->getChildByTag(GameObject::kTagFinishRight)}, GameObject::kTagFinishLeft));
    } else if (eng::Node* banner = g->getChildByTag(GameObject::kTagBanner)) {
        out.push_back(eng::FocusTarget::around({banner, g->getChildByTag(GameObject::kTagStrip),
                                                g->getChildByTag(GameObject::kTagWordLeft)},
                                               GameObject::kTagBanner));
    }
}

}  // namespace

std::vector<eng::FocusTarget> matchTargets(MainScene& m) {
    std::vector<eng::FocusTarget> out;
    switch (m.state().phase) {
        case match::Deal: addMenu(out, m, MainScene::kTagPassButton); break;
        case match::PlayerTurn:
            addBoardCards(out, m);
            addMenu(out, m, MainScene::kTagHelpButton);
            break;
        case match::Finish:
            // A stage lost waits for its retry and back buttons; anything else goes on at a touch.
            if (!(m.state().isStageMode && m.state().isStageCleared != 1)) addOutcome(out, m);
            addMenu(out, m, MainScene::kTagActionButton);
            break;
        case match::MatchResult: addMenu(out, m, MainScene::kTagActionButton); break;
        case match::OptionScreen:
            if (m.view().optionLayer())
                addOptionScreenTargets(out, *m.view().optionLayer(), m.state().isStageMode,
                                       StoreKey::readInt(StoreKey::ClearStage));
            break;
        case match::Pause:
            if (!m.view().optionLayer()) break;
            if (m.view().howToOpen() > 0)
                addHowtoTargets(out, *m.view().optionLayer());
            else
                addPauseTargets(out, *m.view().optionLayer());
            break;
        case match::Tutorial:
            if (m.view().optionLayer()) addHowtoTargets(out, *m.view().optionLayer());
            break;
        case match::ReviewDialog:
            if (m.view().gameObject())
                addReviewTargets(
                    out, m.view().gameObject()->getChildByTag(GameObject::kTagReviewDialog));
            break;
        default: break;
    }
    voice::nameMatchTargets(out, m);
    return out;
}

}  // namespace focus

void addMatchFocusRing(const std::shared_ptr<MainScene>& match) {
    std::weak_ptr<MainScene> weak = match;
    auto ring = eng::FocusRing::create([weak] {
        auto m = weak.lock();
        return m ? focus::matchTargets(*m) : std::vector<eng::FocusTarget>();
    });
    // Above the table, the overlays and the buttons.
    if (ring && match) match->addChild(ring, 1000);
}
