// The UI art generator: each function writes one group of pictures under the output folder.
#pragma once

namespace ui {
void makeButtons();      // title/button_t*.png, bt/*, card/*
void makeBackgrounds();  // bg/back_ground1.jpg, bg/back_ground2.jpg
void makeTitles();       // title/title_1.jpg, title/title_2.jpg
void makeFrames();       // frm/*
void makeTexts();        // str/*
void makeHowto();        // howto/*
}  // namespace ui
