#include "match/MatchFocus.h"

#include "engine/Sprite.h"
#include "engine/Store.h"
#include "manager/GameManager.h"
#include "match/MainScene.h"
#include "match/MatchTable.h"
#include "ui/GameObject.h"
#include "ui/OptionFocus.h"
#include "ui/OptionLayer.h"

namespace focus {

namespace {

// A card taken hands the ring on to the nearest card left, never to a button.
constexpr int kCardGroup = 1;

void addMenu(std::vector<eng::FocusTarget>& out, MainScene& m, int tag) {
    eng::addMenuTargets(out, m.getChildByTag<eng::Menu>(tag));
}

// The cards still on the board: the face-down ones, and the one just turned up, so that the ring
// stays where the player pressed and the next arrow counts from there.
void addBoardCards(std::vector<eng::FocusTarget>& out, MainScene& m) {
    if (!m.dealer) return;
    for (const match::CardCell& cell : match::boardCells(*m.dealer))
        if (cell.card && cell.state >= 0) {
            out.push_back(eng::FocusTarget::of(cell.card, cell.gridIndex));
            out.back().group = kCardGroup;
        }
}

// The outcome on display that the next press (like the next touch) takes away.
void addOutcome(std::vector<eng::FocusTarget>& out, MainScene& m) {
    GameObject* g = m.gameObject;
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
        case MainScene::Deal: addMenu(out, m, MainScene::kTagPassButton); break;
        case MainScene::PlayerTurn:
            addBoardCards(out, m);
            addMenu(out, m, MainScene::kTagHelpButton);
            break;
        case MainScene::Finish:
            // A stage lost waits for its retry and back buttons; anything else goes on at a touch.
            if (!(m.state().isStageMode && m.state().isStageCleared != 1)) addOutcome(out, m);
            addMenu(out, m, MainScene::kTagActionButton);
            break;
        case MainScene::MatchResult: addMenu(out, m, MainScene::kTagActionButton); break;
        case MainScene::OptionScreen:
            if (m.optionLayer)
                addOptionScreenTargets(out, *m.optionLayer, m.state().isStageMode,
                                       StoreKey::readInt(StoreKey::ClearStage));
            break;
        case MainScene::Pause:
            if (!m.optionLayer) break;
            if (m.howToOpen > 0)
                addHowtoTargets(out, *m.optionLayer);
            else
                addPauseTargets(out, *m.optionLayer);
            break;
        case MainScene::Tutorial:
            if (m.optionLayer) addHowtoTargets(out, *m.optionLayer);
            break;
        case MainScene::ReviewDialog:
            if (m.gameObject)
                addReviewTargets(out, m.gameObject->getChildByTag(GameObject::kTagReviewDialog));
            break;
        default: break;
    }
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
