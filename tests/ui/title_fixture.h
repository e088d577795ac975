// The title scene in-process on the headless engine: touches at design points, simulated time,
// the store in a temp folder and the debug log captured. Scene changes go to a navigator that
// records them; a test that wants the real ones installs the application's.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "manager/AppPlatform.h"
#include "manager/GameManager.h"
#include "manager/Navigator.h"
#include "ui/TitleScene.h"

namespace titletest {

/// Counts the scene changes asked for.
class RecordingNavigator : public Navigator {
public:
    int matches = 0;
    int titles = 0;
    void showMatch() override { ++matches; }
    void showTitle() override { ++titles; }
};

/// A phone's host: requests logged as the desktop's are, but with a store page to review on.
class StorePageHost : public DesktopHost {
public:
    bool hasStorePage() const override { return true; }
};

class TitleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::setNavigator(&navigator_);
        start(1136, 1);
    }
    /// A fresh title on a phone's host, or on the desktop's (no store page) when told.
    void start(float frameHeightPx, int bgType, const std::string& store = "",
               bool storePage = true) {
        engine_.reset();
        AppPlatform::setHost(storePage ? std::make_unique<StorePageHost>() : nullptr);
        engine_ = std::make_unique<eng::HeadlessEngine>(640, frameHeightPx);
        dir_ = std::filesystem::temp_directory_path() /
               ("tavro_title_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        eng::Store::getInstance().clear();
        eng::Store::getInstance().open((dir_ / "store.txt").string());
        if (!store.empty()) {
            const auto eq = store.find('=');
            eng::Store::getInstance().setIntegerForKey(store.substr(0, eq),
                                                       std::stoi(store.substr(eq + 1)));
        }
        GameManager::resetForTests();
        GameManager::getInstance()->setBgType(bgType);
        eng::Director::getInstance().runWithScene(TitleScene::createScene());
        title_ = dynamic_cast<TitleScene*>(
            eng::Director::getInstance().getRunningScene()->getChildren().at(0).get());
        ASSERT_NE(title_, nullptr);
    }
    /// A fresh title scene in place of the running one (a later title entry of the same run).
    void enterTitleAgain() {
        eng::Director::getInstance().runWithScene(TitleScene::createScene());
        title_ = dynamic_cast<TitleScene*>(
            eng::Director::getInstance().getRunningScene()->getChildren().at(0).get());
        ASSERT_NE(title_, nullptr);
        engine_->advance(1.0 / 60);  // one frame: the new scene runs and hears touches
    }
    void TearDown() override {
        engine_.reset();
        AppPlatform::setHost(nullptr);
        GameManager::resetForTests();
        GameManager::setNavigator(nullptr);
        eng::Store::getInstance().clear();
        std::filesystem::remove_all(dir_);
    }
    eng::MenuItemImage* button(int i) const {
        return dynamic_cast<eng::MenuItemImage*>(title_->getMenu()->getChildren().at(i).get());
    }
    void tapButton(int i) { engine_->tap(button(i)->getPosition()); }
    eng::Size visible() const { return eng::Director::getInstance().getVisibleSize(); }
    eng::Touch touchAt(float x, float y) const {
        eng::Touch t;
        t.viewLocation = eng::Director::getInstance().convertToUI({x, y});
        return t;
    }
    std::string sceneName() const {
        return eng::Director::getInstance().getRunningScene()->getSceneName();
    }

    std::unique_ptr<eng::HeadlessEngine> engine_;
    std::filesystem::path dir_;
    TitleScene* title_ = nullptr;
    RecordingNavigator navigator_;
};

}  // namespace titletest
