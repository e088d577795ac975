// Tavro on the desktop: parses the command line and runs the game through its application
// delegate, in a window or headless with the scripted runner.
#include <cstdio>
#include <string>

#include "app/AppDelegate.h"

namespace {

// What the game adds to the runner's `dump` line, after the engine's "time" and "scene".
constexpr const char* kDumpHelp = R"(
Dump fields (one JSON object per `dump`):
  time, scene          simulated seconds; "title" or "main"
  design               {"width","height"} of the design area (320 x 568, or 320 x 480 for
                       frames of 960 px and less)
  inTransition         true while a scene slides in; animating: false after `background`
  listeners            {"touch","keyboard","custom"}: event listeners registered now
  audio                music and effect requests since the previous dump (headless only)
  music                the music playing now ("" for none; headless only)
  manager              {"bgType","isiOS","isJapanese","soundOn","gameType"}
  store                every stored key that has a value (settingFlag, ComStrength, FieldType,
                       FlipSpeed, SimpleCardType, tutorialFlag, ClearStage, StartUpCount, reviewDone)
  title                on the title: overlayState (0 none, 1 settings, 2 how-to, 3 review),
                       touchActive, soundButtonOn, menuEnabled, overlays (child tags open:
                       11 settings, 12 how-to, 29 review), buttons [{image,x,y,scale,tag}]
  in a match           gameType, phase, currentPlayer, leadPlayer, stage, lineCount, isTwentySix,
                       remain, missCount, missLimit, timeLeft, isTimeLimit, roundIndex,
                       roundResults, roundCards, marks, faceToFace, inputEnabled, and cards
                       [{glid,line,pos,id,state,faceUp,x,y}] (state 0 down, 1 up, -1 taken)
Playing in the window: the mouse is your finger, Escape or Backspace is the back key (the pause
menu during a match), F11 toggles fullscreen.
)";

}  // namespace

int main(int argc, char** argv)
{
    eng::LaunchOptions options;
    std::string error;
    if (!eng::parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "tavro: %s\n(try tavro --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(eng::usageText().c_str(), stdout);
        std::fputs(kDumpHelp, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("tavro %s\n", TAVRO_VERSION);
        return 0;
    }
    AppDelegate app;
    return app.run(options, argv[0]);
}
