// Writes one PNG that shows every card of both sheets and every other picture in an asset
// folder at 1 px per pixel, each labelled, for reviewing the artwork at a glance.
// Usage: contactsheet <asset dir> <out.png>
#include "draw.h"

#include <SDL_image.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace cardgen;

namespace {

const char* kFont = "Noto Sans CJK JP Bold";
constexpr int kSheetW = 3000;
constexpr int kMargin = 24;
constexpr int kLabelH = 30;

cairo_surface_t* loadImage(const fs::path& path) {
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return nullptr;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s->w, s->h);
    cairo_surface_flush(img);
    unsigned char* dst = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < s->h; ++y) {
        auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                     y * s->pitch);
        auto* out = reinterpret_cast<uint32_t*>(dst + y * stride);
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = in[x];
            uint32_t a = p >> 24;
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] =
                (a << 24) | (pm((p >> 16) & 255) << 16) | (pm((p >> 8) & 255) << 8) | pm(p & 255);
        }
    }
    cairo_surface_mark_dirty(img);
    SDL_FreeSurface(s);
    return img;
}

struct Item {
    std::string label;
    cairo_surface_t* image = nullptr;  // owned; the whole image or a sheet texture
    int sx = 0, sy = 0, w = 0, h = 0;  // source rectangle
    bool ownsImage = true;
    int x = 0, y = 0;  // placement on the contact sheet
};

struct Section {
    std::string title;
    std::vector<Item> items;
    double scale = 1.0;
};

// Reads a sheet's frames (in the order of the property list) into items.
bool loadSheet(const fs::path& dir, const std::string& plist, Section& sec) {
    pugi::xml_document doc;
    if (!doc.load_file((dir / plist).string().c_str())) return false;
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames, meta;
    for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key")) {
        std::string name = k.text().get();
        if (name == "frames") frames = k.next_sibling("dict");
        if (name == "metadata") meta = k.next_sibling("dict");
    }
    std::string texture;
    for (pugi::xml_node k = meta.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == "textureFileName")
            texture = k.next_sibling().text().get();
    cairo_surface_t* tex = loadImage(dir / texture);
    if (!tex) return false;
    bool first = true;
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node d = k.next_sibling("dict");
        Item it;
        it.label = k.text().get();
        for (pugi::xml_node f = d.child("key"); f; f = f.next_sibling("key"))
            if (std::string(f.text().get()) == "frame")
                std::sscanf(f.next_sibling().text().get(), "{{%d,%d},{%d,%d}}", &it.sx, &it.sy,
                            &it.w, &it.h);
        it.image = tex;
        it.ownsImage = first;
        first = false;
        sec.items.push_back(it);
    }
    return true;
}

// Shelf layout: left to right, wrapping at the sheet width. Returns the height used.
int layout(Section& sec, int top) {
    int x = kMargin, y = top + 56, rowH = 0;
    for (Item& it : sec.items) {
        int w = int(it.w * sec.scale), h = int(it.h * sec.scale);
        int cellW = std::max(w, 150);
        if (x + cellW > kSheetW - kMargin && x > kMargin) {
            x = kMargin;
            y += rowH + kLabelH + 16;
            rowH = 0;
        }
        it.x = x;
        it.y = y;
        x += cellW + 16;
        rowH = std::max(rowH, h);
    }
    return y + rowH + kLabelH + 24 - top;
}

void drawSection(cairo_t* cr, const Section& sec, int top, int height, Rgb bg) {
    setColor(cr, bg);
    cairo_rectangle(cr, 0, top, kSheetW, height);
    cairo_fill(cr);
    setColor(cr, kCream);
    drawTextLeft(cr, sec.title, kFont, 30, kMargin, top + 28);
    for (const Item& it : sec.items) {
        cairo_save(cr);
        cairo_translate(cr, it.x, it.y);
        cairo_scale(cr, sec.scale, sec.scale);
        cairo_rectangle(cr, 0, 0, it.w, it.h);
        cairo_clip(cr);
        cairo_set_source_surface(cr, it.image, -it.sx, -it.sy);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        int w = int(it.w * sec.scale), h = int(it.h * sec.scale);
        // A faint outline shows the true extent of pictures with transparent edges.
        cairo_rectangle(cr, it.x - 0.5, it.y - 0.5, w + 1, h + 1);
        cairo_set_line_width(cr, 1);
        setColor(cr, {1, 1, 1}, 0.18);
        cairo_stroke(cr);
        setColor(cr, {1, 1, 1});
        std::string label = it.label;
        if (sec.scale == 1.0 && it.w != 200)
            label += "  " + std::to_string(it.w) + "x" + std::to_string(it.h);
        drawText(cr, label, kFont, 15, it.x + std::max(w, 150) / 2.0, it.y + h + 14,
                 std::max(w, 150) + 10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: contactsheet <asset dir> <out.png>\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::vector<Section> sections;
    const char* sheets[2][2] = {
        {"Quorvel-0001-default.plist", "Normal cards (Quorvel-0001-default)"},
        {"SimpleType-0001-default.plist", "Simple cards (SimpleType-0001-default)"}};
    std::vector<std::string> textures;
    for (auto& s : sheets) {
        Section sec;
        sec.title = s[1];
        if (!loadSheet(dir, s[0], sec)) {
            std::fprintf(stderr, "contact_sheet: cannot read %s\n", s[0]);
            return 1;
        }
        sections.push_back(sec);
        textures.push_back(fs::path(s[0]).replace_extension(".png").string());
    }
    // The same cards again at the smallest board scale (45 x 67.5 points = 90 x 135 pixels).
    for (int i = 0; i < 2; ++i) {
        Section small;
        small.title =
            std::string(i == 0 ? "Normal" : "Simple") + " cards at the smallest board scale (0.45)";
        small.scale = 0.45;
        for (const Item& it : sections[size_t(i)].items) {
            Item copy = it;
            copy.ownsImage = false;
            small.items.push_back(copy);
        }
        sections.push_back(small);
    }

    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        std::string rel = fs::relative(e.path(), dir).string();
        if ((ext == ".png" || ext == ".jpg" || ext == ".jpeg") &&
            std::find(textures.begin(), textures.end(), rel) == textures.end())
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    // One section per folder, so the sheet reads like the asset tree.
    for (const fs::path& f : files) {
        std::string folder = fs::relative(f.parent_path(), dir).string();
        if (folder == ".") folder = "(top)";
        if (sections.empty() || sections.back().title != folder + "/") {
            Section sec;
            sec.title = folder + "/";
            sections.push_back(sec);
        }
        Item it;
        it.label = f.filename().string();
        it.image = loadImage(f);
        if (!it.image) {
            std::fprintf(stderr, "contact_sheet: cannot read %s\n", f.string().c_str());
            continue;
        }
        it.w = cairo_image_surface_get_width(it.image);
        it.h = cairo_image_surface_get_height(it.image);
        sections.back().items.push_back(it);
    }

    std::vector<int> tops, heights;
    int y = 0;
    for (Section& s : sections) {
        tops.push_back(y);
        heights.push_back(layout(s, y));
        y += heights.back();
    }
    cairo_surface_t* out =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetW, std::min(y, 32000));
    cairo_t* cr = cairo_create(out);
    for (size_t i = 0; i < sections.size(); ++i)
        drawSection(cr, sections[i], tops[i], heights[i], i % 2 ? kTableDark : kTableGreen);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(out, argv[2]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    for (Section& s : sections)
        for (Item& it : s.items)
            if (it.ownsImage) cairo_surface_destroy(it.image);
    if (!ok) std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[2]);
    std::printf("contact sheet: %s (%zu pictures besides the cards)\n", argv[2], files.size());
    return ok ? 0 : 1;
}
