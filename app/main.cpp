// Tavro on the desktop: parses the command line and runs the game through its application
// delegate, in a window or headless with the scripted runner.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/AppDelegate.h"
#include "app/Product.h"
#include "engine/backend/Backend.h"
#include "lang/Lang.h"

namespace {

// What the game adds to the runner's `dump` line, after the engine's "time" and "scene".
constexpr const char* kDumpHelp = R"(
Dump fields (one JSON object per `dump`):
  time, scene          simulated seconds; "title" or "main"
  design               {"width","height"} of the design area (320 x 568; 320 x 480 for
                       a frame height of 960 px and less given by --frame-height)
  language             the language shown: "ja" or "en" (--lang, else the stored
                       Language, else the system's preferred locales, else "ja")
  inTransition         true while a scene slides in; animating: false after `background`
  listeners            {"touch","keyboard","custom"}: event listeners registered now
  audio                music and effect requests since the previous dump (headless only)
  music                the music playing now ("" for none; headless only)
  manager              {"bgType","isiOS","isJapanese","soundOn","gameType"}
  store                every stored key that has a value (settingFlag, ComStrength,
                       FieldType, FlipSpeed, SimpleCardType, tutorialFlag, ClearStage,
                       StartUpCount, reviewDone, Language)
  title                on the title: overlayState (0 none, 1 settings, 2 how-to,
                       3 review), touchActive, soundButtonOn, menuEnabled,
                       unsavedNotice (the strip saying progress is not saved), overlays
                       (child tags open: 11 settings, 12 how-to, 29 review),
                       buttons [{image,x,y,scale,tag}]
  in a match           gameType, phase (0 deal, 1 preview closing, 3 a person's turn,
                       4 the COM's turn, 5 end of a round or stage, 6 match result,
                       7 stage select or start options, 8 pause menu, 10 tutorial,
                       11 review request), currentPlayer, leadPlayer, stage, lineCount,
                       isTwentySix, remain, missCount, missLimit, timeLeft, isTimeLimit,
                       roundIndex, roundResults, roundCards, marks, faceToFace,
                       inputEnabled, and cards [{glid,line,pos,id,state,faceUp,x,y}]
                       (state 0 down, 1 up, -1 taken)
  focus                the keyboard's focus ring: a face-down card's glid, a button's
                       tag, or null while the ring is hidden (arrow keys show it)
Playing in the window: the mouse is your finger, Escape or Backspace is the back key
(it closes what is open; the pause menu during a match), F11 toggles fullscreen. The
arrow keys move a focus ring over the cards and buttons, Enter or Space presses what it
is on.
)";

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Each worker that decodes pictures or opens fonts would get a heap of its own, whose freed
    // pages stay resident (some 5 MB in a match); the few allocations they make share one.
    mallopt(M_ARENA_MAX, 1);
#endif
    eng::prepareTextureMemoryOffTheMainThread();
    eng::LaunchOptions options;
    std::string error;
    if (!eng::parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "tavro: %s\n(try tavro --help)\n", error.c_str());
        return 2;
    }
    const eng::ProductInfo tavro = product::tavro();
    std::vector<std::string> languages;
    for (std::string_view code : lang::languages()) languages.emplace_back(code);
    if (!options.language.empty() && !lang::has(options.language)) {
        std::string codes;
        for (const std::string& code : languages) codes += (codes.empty() ? "" : " or ") + code;
        std::fprintf(stderr, "tavro: --lang needs %s, not '%s'\n(try tavro --help)\n",
                     codes.c_str(), options.language.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(eng::usageText(tavro.name, languages).c_str(), stdout);
        std::fputs(kDumpHelp, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", tavro.name.c_str(), tavro.version.c_str());
        return 0;
    }
    AppDelegate app;
    // A window opened at the display's size has no frame height anybody chose; a browser page's
    // size is the phone's own, so it takes the launch rule as a phone's screen does.
    app.setFrameHeightChosen(options.headless || options.frameHeight > 0 ||
                             eng::WindowBackend::sizedByDevice());
    app.setLanguageOption(options.language);
    return app.run(options, argv[0]);
}
