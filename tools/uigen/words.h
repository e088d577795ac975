// The language the pictures are drawn in: its texts, its face, how its lines break, and the
// check that every text fits its box.
#pragma once

#include <string>

namespace ui {

// "ja" (the source language and the default), a language of the catalogue, or "qps": a
// pseudo-language whose every text is the English one twice over, to show which boxes grow.
void setLanguage(const std::string& code);
const std::string& language();
bool isSourceLanguage();
// Whether the language puts spaces between words (lines then break only there).
bool breaksAtSpaces();
// The face the language's pictures are set in.
const char* fontFamily();
// While one lives, texts are set in the face of the given language instead (a language's own
// name, drawn alike in every language's pictures).
class FaceOf {
public:
    explicit FaceOf(const char* code);
    ~FaceOf();
    FaceOf(const FaceOf&) = delete;
    FaceOf& operator=(const FaceOf&) = delete;

private:
    const char* previous_;
};

// A picture text in the current language. Japanese texts are the message ids.
std::string tr(const std::string& msgid);
std::string tr(const char* context, const std::string& msgid);
// A count with its plural form; the result still holds the %d.
std::string trn(const std::string& msgid, long n);
// A count set in its text: "16枚" or "16 cards".
std::string countText(const std::string& msgid, long n);
// Replaces one text for this run (the fit check's tests give a text too long for its box).
void overrideText(const std::string& msgid, const std::string& text);

// A size that differs by script: Japanese lettering is set one square character to a box,
// Latin words are set smaller so that a word of several letters takes the same box.
double byScript(double japanese, double latin);

// The fit check. A text that would have to shrink below this share of its intended size to fit
// its box is a fault of the layout or the translation.
constexpr double kFitFloor = 0.85;
// While one lives, texts may shrink down to `floor` instead: for the few words a layout sets
// narrower on purpose, each with its reason beside it.
class ShrinkAllowance {
public:
    explicit ShrinkAllowance(double floor);
    ~ShrinkAllowance();
    ShrinkAllowance(const ShrinkAllowance&) = delete;
    ShrinkAllowance& operator=(const ShrinkAllowance&) = delete;

private:
    double previous_;
};
// Called by the drawing helpers: `scale` is the share of the intended size the text needs.
void noteFit(const std::string& text, double scale, double need, double box);
// Called when a text runs past a box it cannot shrink in (a paragraph past its page, a word
// cut in the middle).
void noteOverflow(const std::string& text, const std::string& what);
// Called when a picture is saved: binds the texts noted since the last picture to its name.
void closePicture(const std::string& rel);
// Reports what did not fit: returns false when something did not (and the run should fail).
// In report mode it lists every text that needed a smaller size than intended and returns true.
bool reportFit(bool reportOnly);

}  // namespace ui
