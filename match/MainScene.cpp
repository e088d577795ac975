// Set-up of the game scene for the three game types, the stage table, the deal and the dump.
#include "match/MainScene.h"

#include <cstdio>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "engine/Text.h"
#include "manager/AssetNames.h"
#include "manager/GameManager.h"
#include "manager/Language.h"
#include "match/MatchFocus.h"
#include "match/MatchVoice.h"
#include "match/MatchTable.h"
#include "table/Card.h"
#include "table/MemoryCardsDealer.h"
#include "ui/GameObject.h"
#include "ui/OptionLayer.h"
#include "ui/ParameterLayer.h"

MainScene::MainScene()
    : game_(eng::random32, [](const std::string& line) { eng::Log::write(line); }) {}

std::shared_ptr<eng::Scene> MainScene::createScene() {
    auto scene = eng::create<eng::Scene>();
    if (!scene) return nullptr;
    scene->setSceneName("main");
    if (auto layer = eng::create<MainScene>()) {
        scene->addChild(layer);
        addMatchFocusRing(layer);
        addMatchVoice(layer);
    }
    return scene;
}

bool MainScene::init() {
    if (!eng::Layer::init()) return false;
    const auto type = static_cast<match::GameType>(GameManager::getInstance()->getGameType());
    readSettings(type);
    // Two people: who opens the first deal is drawn, each seat with even chance.
    const char lead = static_cast<char>(game_.drawFirstLead(type));
    initGameData(lead);
    listenForInput();
    addBackground();
    addLayers();
    openFirstScreen(type);
    setPassButton();
    setHelpButton();
    initCustomEvent();
    loadSE();
    // The first label (a prompt as the scene comes in, or the panels after the deal) would look
    // the font up and open its sizes on the main thread; a worker does it as the scene slides in.
    eng::openFontsAhead(
        language::labelFont(),
        {ParameterLayer::marginFor(layout == Layout::Short), GameObject::kMessagePoints},
        eng::Director::getInstance().getViewScale());
    if (isOptionScreen) picturesAhead_ = eng::Assets::prefetch(GameObject::bannerPictures());
    return true;
}

void MainScene::readSettings(match::GameType type) {
    buttonOffset = 21;
    layout = GameManager::getInstance()->getLayout();
    game_.match().configure(type, StoreKey::readInt(StoreKey::ComStrength),
                            StoreKey::readInt(StoreKey::FlipSpeed));
    isSimpleCardType = StoreKey::readInt(StoreKey::SimpleCardType) != 0;
    tutorialFlags = StoreKey::readInt(StoreKey::TutorialFlag);
    isBgmStarted = false;
    isSeLoaded = false;
}

void MainScene::listenForInput() {
    auto touch = std::make_shared<eng::TouchListener>();
    touch->onTouchBegan = [this](eng::Touch& t) { return onTouchBegan(t); };
    touch->onTouchMoved = [](eng::Touch&) {};
    touch->onTouchEnded = [](eng::Touch&) {};
    touchListener_ = eng::EventDispatcher::getInstance().addTouchListener(touch, this);
    auto keys = std::make_shared<eng::KeyboardListener>();
    keys->onKeyReleased = [this](eng::KeyCode k) { onKeyReleased(k); };
    keyListener_ = eng::EventDispatcher::getInstance().addKeyboardListener(keys, this);
}

std::vector<std::string> MainScene::picturesForPlay() const {
    std::vector<std::string> names =
        ParameterLayer::picturesForPlay(state().isStageMode, state().marks);
    for (auto& name : GameObject::bannerPictures()) names.push_back(name);
    return names;
}

void MainScene::addBackground() {
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    char bgName[64];
    std::snprintf(bgName, sizeof bgName, "bg/back_ground%d.jpg", static_cast<int>(layout));
    if (auto bg = eng::Sprite::create(bgName)) {
        bg->setPosition(vs.width / 2, vs.height / 2);
        addChild(bg);
    }
}

void MainScene::addLayers() {
    auto table = eng::create<MemoryCardsDealer>();
    dealer = table.get();
    if (table) {
        table->drawBoard(game_.board());
        addChild(table, 0);
    }

    auto messages = eng::create<GameObject>();
    gameObject = messages.get();
    if (messages) addChild(messages, 1);
    auto panel = eng::create<ParameterLayer>();
    parameterLayer = panel.get();
    if (panel) {
        panel->setIsShortSize(layout == Layout::Short);
        addChild(panel, 1);
    }
    auto options = eng::create<OptionLayer>();
    optionLayer = options.get();
    if (options) addChild(options, 3);
}

void MainScene::openFirstScreen(match::GameType type) {
    switch (type) {
        case match::GameType::Stage: {
            // A player who has cleared a stage chooses where to play; a new one starts at stage 1.
            const int cleared = StoreKey::readInt(StoreKey::ClearStage);
            isOptionScreen = cleared > 0;
            if (cleared <= 0) {
                game_.match().setStage(1);
            } else if (optionLayer) {
                optionLayer->stageSelect().open(cleared);
            }
            break;
        }
        case match::GameType::VersusCom:
            isOptionScreen = false;
            game_.match().setLines(StoreKey::readInt(StoreKey::FieldType) + 4);
            break;
        default:
            isOptionScreen = true;
            game_.match().setLines(5);
            if (optionLayer) optionLayer->startOptions().open();
            break;
    }
}

void MainScene::initGameData(char lead) {
    game_.newDeal(lead);
    buttonsArmed = true;
    buttonBarUp = false;
    finishTouched = false;
    inputEnabled = false;
    dealtLines = 0;
    howToOpen = 0;
    // Still shown after a retry from the pause menu, it cannot act until play starts.
    setHelpButtonActive(false);
    // Whatever the last deal still had pending belongs to it, not to this one.
    ++playSerial;
}

void MainScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    if (isOptionScreen) {
        inputEnabled = true;
        game_.match().setPhase(match::OptionScreen);
        if (gameObject)
            gameObject->renderMessage(
                state().isStageMode ? MessageKind::ChooseStage : MessageKind::SetUpGame, 0);
        return;
    }
    if (showTutorial()) return;
    game_.match().setPhase(match::Deal);
    if (dealer) dealer->initStockCardWithCut(boardCardCount(), layout, isSimpleCardType);
    game_.match().setLeadPlayer(0);
    dealInitialCard();
}

void MainScene::startDealAfterScreen() {
    if (dealer) dealer->initStockCardWithCut(boardCardCount(), layout, isSimpleCardType);
    dealInitialCard();
}

void MainScene::dealInitialCard() {
    // What play opens with is decoded off the main thread while the cards are dealt: the
    // pictures of the panels and banner, and the cards' back (their faces, when a card is
    // first turned).
    picturesAhead_ = eng::Assets::prefetch(picturesForPlay());
    eng::SpriteFrameCache::getInstance().decodeFrameAhead(Card::backFrameName(isSimpleCardType));
    carryOut(game_.deal());
}

void MainScene::dealNextLine(float) {
    if (dealtLines >= state().lineCount) return;
    playSE(SoundEffect::Throw);
    const int line = state().lineCount - 1 - dealtLines;
    const float w = eng::Director::getInstance().getVisibleSize().width;
    const float spacing = state().lineCount >= 6 ? w / 10 : w / 8;
    if (dealer) dealer->dealFieldCard(static_cast<int8_t>(line), spacing);
    ++dealtLines;
}

void MainScene::after(double d, std::function<void()> fn) {
    runAction(eng::sequence(eng::delay(d), eng::callFunc(std::move(fn))));
}

void MainScene::afterInPlay(double d, std::function<void()> fn) {
    after(d, [this, serial = playSerial, fn = std::move(fn)] {
        if (serial == playSerial) fn();
    });
}

void MainScene::dumpState(eng::JsonWriter& w) {
    // Everything written comes from the view that tests read too.
    const View v = view();
    MemoryCardsDealer* const table = v.dealer();
    w.value("gameType", GameManager::getInstance()->getGameType());
    w.value("phase", static_cast<int>(v.state().phase));
    w.value("currentPlayer", static_cast<int>(v.state().currentPlayer));
    w.value("leadPlayer", static_cast<int>(v.state().leadPlayer));
    w.value("stage", static_cast<int>(v.state().stageNumber));
    w.value("lineCount", static_cast<int>(v.state().lineCount));
    w.value("isTwentySix", v.state().isTwentySix);
    w.value("remain", table ? table->getRemainCount() : 0);
    w.value("missCount", static_cast<int>(v.state().missCount));
    w.value("missLimit", static_cast<int>(v.state().missLimit));
    w.value("timeLeft", static_cast<int>(v.state().timeLeft));
    w.value("isTimeLimit", v.state().isTimeLimit);
    w.value("roundIndex", static_cast<int>(v.state().roundIndex));
    // Each round as the dump has always said it: 1 the first seat won, -1 the second, 0 neither.
    w.beginArray("roundResults");
    for (const match::Winner r : v.state().roundWinners)
        w.element(r == match::Winner::Seat0 ? 1 : (r == match::Winner::Seat1 ? -1 : 0));
    w.endArray();
    w.beginArray("roundCards");
    for (const auto& seat : v.state().roundCards) {
        w.beginArray();
        for (int8_t c : seat) w.element(c);
        w.endArray();
    }
    w.endArray();
    w.beginArray("marks");
    for (int8_t m : v.state().marks) w.element(m);
    w.endArray();
    w.value("faceToFace", v.state().faceToFace);
    w.value("inputEnabled", v.inputEnabled());
    w.beginArray("cards");
    if (table) {
        for (const match::CardCell& cell : match::boardCells(*table)) {
            w.beginObject();
            w.value("glid", cell.gridIndex);
            w.value("line", cell.line);
            w.value("pos", cell.pos);
            w.value("id", cell.card ? cell.card->getCardID() : -1);
            w.value("state", cell.state);
            w.value("faceUp", cell.card ? match::isFaceUp(*cell.card) : false);
            eng::Vec2 c = cell.card ? match::centreInScene(*cell.card) : eng::Vec2();
            w.value("x", c.x);
            w.value("y", c.y);
            w.endObject();
        }
    }
    w.endArray();
}
