// Shared set-up of the game-manager tests: a store file in a fresh temporary folder, a recording
// audio backend and a recording host, and a fresh game manager.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "manager/AppPlatform.h"
#include "manager/GameManager.h"

/// A host that records the method names it is asked for (and can look around while called); a
/// phone's, with a store page.
class RecordingHost : public AppPlatform::Host {
public:
    explicit RecordingHost(std::vector<std::string>* calls) : calls_(calls) {}
    void call(const char* method) override {
        calls_->push_back(method);
        if (onCall) onCall(method);
    }
    bool hasStorePage() const override { return true; }
    std::function<void(const char*)> onCall;

private:
    std::vector<std::string>* calls_;
};

/// The null backend, also remembering whether each stop released the music.
class ReleaseRecordingAudio : public eng::NullAudio {
public:
    void stopMusic(bool release) override {
        releases.push_back(release);
        eng::NullAudio::stopMusic(release);
    }
    std::vector<bool> releases;
};

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tavro_app_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        storePath_ = (dir_ / "store.txt").string();
        store().clear();
        store().open(storePath_);

        auto audio = std::make_unique<ReleaseRecordingAudio>();
        audio_ = audio.get();
        eng::Audio::getInstance().setBackend(std::move(audio));

        auto host = std::make_unique<RecordingHost>(&hostCalls_);
        host_ = host.get();
        AppPlatform::setHost(std::move(host));

        GameManager::resetForTests();
        flushBase_ = store().flushCount();
    }

    void TearDown() override {
        GameManager::resetForTests();
        AppPlatform::setHost(nullptr);
        eng::Audio::getInstance().setBackend(std::make_unique<eng::NullAudio>());
        store().clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static eng::Store& store() { return eng::Store::getInstance(); }
    static GameManager* gm() { return GameManager::getInstance(); }

    /// Forgets the store in memory and reads its file again: what a new run would see.
    void reopenStore() {
        store().clear();
        store().open(storePath_);
    }

    /// Writes values to the store file as an earlier run would have, then starts afresh.
    void seedStore(std::initializer_list<std::pair<const char*, int>> ints,
                   std::initializer_list<std::pair<const char*, bool>> bools = {}) {
        for (auto& [k, v] : ints) store().setIntegerForKey(k, v);
        for (auto& [k, v] : bools) store().setBoolForKey(k, v);
        ASSERT_TRUE(store().flush());
        reopenStore();
        GameManager::resetForTests();
        flushBase_ = store().flushCount();
    }

    /// Flushes of the store since set-up or the last seedStore (the count is process-wide).
    int newFlushes() const { return store().flushCount() - flushBase_; }

    /// The integer under key in the store file (reopened), or def.
    int fileInt(const char* key, int def) {
        reopenStore();
        return store().getIntegerForKey(key, def);
    }

    bool fileHas(const char* key) {
        reopenStore();
        return store().hasKey(key);
    }

    std::filesystem::path dir_;
    std::string storePath_;
    int flushBase_ = 0;
    ReleaseRecordingAudio* audio_ = nullptr;
    RecordingHost* host_ = nullptr;
    std::vector<std::string> hostCalls_;
    eng::LogCapture log_;
};
