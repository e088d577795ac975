#include "engine/Image.h"

#include <filesystem>
#include <map>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"

namespace eng {

Image::Image(SDL_Surface* surface, std::string path) : surface_(surface), path_(std::move(path)) {}

Image::~Image() {
    if (texture && freeTexture) freeTexture(*this);
    texture = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
}

int Image::widthPx() const { return surface_ ? surface_->w : 0; }
int Image::heightPx() const { return surface_ ? surface_->h : 0; }

namespace {
std::string& rootDir() {
    static std::string* r = new std::string("assets");
    return *r;
}
std::map<std::string, std::shared_ptr<Image>>& cache() {
    static std::map<std::string, std::shared_ptr<Image>> c;
    return c;
}
}  // namespace

void Assets::setRoot(const std::string& dir) {
    // Cached pictures belong to the old folder.
    if (dir != rootDir()) clearCache();
    rootDir() = dir;
}

const std::string& Assets::root() { return rootDir(); }

std::string Assets::path(const std::string& name) {
    if (name.empty()) return rootDir();
    if (name.front() == '/' || rootDir().empty()) return name;
    return rootDir() + "/" + name;
}

bool Assets::exists(const std::string& name) {
    if (name.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(path(name), ec);
}

std::shared_ptr<Image> Assets::image(const std::string& name) {
    auto& c = cache();
    if (auto it = c.find(name); it != c.end()) return it->second;
    SDL_Surface* s = exists(name) ? IMG_Load(path(name).c_str()) : nullptr;
    if (!s) {
        log("image_load_error:%s", name.c_str());
        return nullptr;
    }
    auto img = std::make_shared<Image>(s, name);
    c.emplace(name, img);
    return img;
}

void Assets::clearCache() { cache().clear(); }

}  // namespace eng
