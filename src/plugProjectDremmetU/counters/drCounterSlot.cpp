// The slot counter: its digits are revealed one after the other from the
// ones place, each with a pop, then it behaves as a plain counter.
#include "QSystem/Q2D/Q2DPicture.h"
#include "dr/Counter.h"
#include "dr/ScreenSound.h"

namespace dr::Screen {

void CallBack_CounterSlot::setPopParam(float amplitude, float speed, float duration) {
    revealAmplitude = amplitude;
    revealSpeed = speed;
    revealDuration = duration;
}

void CallBack_CounterSlot::slotUp(int place) {
    // A value with more digits than places (the appraisal's four places meet
    // sums of 10000 and more) shows only its lowest digits: the reveal counts
    // past the row without popping anything.
    if (place < 0 || place >= placeCount) return;
    places[place]->pop.setParam(revealAmplitude, revealSpeed, revealDuration, 0.0f);
    if (revealSound != 0) playSE(revealSound);
}

void CallBack_CounterSlot::startSlot(float interval) {
    if (revealOff) return;
    allRevealed = false;
    revealing = true;
    digitsVisible = true;
    revealed = 0;
    scaleMode = true;
    revealTimer = 0.0f;
    revealInterval = interval;
    if (placeCount > 0) slotUp(0);
}

void CallBack_CounterSlot::stepReveal(int count) {
    for (int i = 0; i < count; ++i) {
        const bool revealedYet = revealed >= 0 && i <= (revealed < count - 1 ? revealed : count - 1);
        places[i]->picture->setVisible(revealedYet && digitsVisible);
    }
    revealTimer += frameTime();
    if (revealTimer < revealInterval) return;
    revealTimer = 0.0f;
    revealed += 1;
    if (revealed < getDigitCount(shown)) slotUp(revealed);
    if (revealed >= getDigitCount(shown)) {
        allRevealed = true;
        if (revealed >= placeCount) {
            revealing = false;
            done = true;
        }
    }
}

void CallBack_CounterSlot::update() {
    const int digitCount = getDigitCount(shown);
    const int count = placeCount < digitCount ? placeCount : digitCount;
    if (!revealing || revealOff) {
        CallBack_CounterRV::update();
        if (!digitsVisible) {
            for (int i = 0; i < count; ++i) places[i]->picture->hide();
        }
        return;
    }
    stepReveal(count);
    setValue(false, false);
}

void CallBack_CounterSlot::layoutSlot(bool rose, bool fell) {
    if (blank) shown = last = 0;
    digits = static_cast<std::uint16_t>(getDigitCount(shown));
    const int visiblePlaces = shownPlaces();
    for (int i = 0; i < placeCount; ++i) {
        CounterPlace& place = *places[i];
        place.setDigit(textures, digitAt(i));
        if (i >= visiblePlaces) {
            place.picture->hide();
            continue;
        }
        if (i < digits) {
            place.picture->setAlpha(255);
            if (rose) {
                place.pop.setParam(kRiseAmplitude, kRiseSpeed, kRiseDuration, static_cast<float>(i) * kPlaceDelay);
            } else if (fell) {
                place.pop.down();
            }
        } else {
            place.picture->setAlpha(blank ? 255 : zeroAlpha);
        }
        if (revealOff) place.picture->show();
        place.update();
    }

    // The fit starts from the example's own width scale and moves the
    // example with it, so the row stays centred on its laid-out span.
    float factor = exampleScaleX;
    float shift = 0.0f;
    const int n = visiblePlaces < placeCount ? visiblePlaces : placeCount;
    const float need = static_cast<float>(n - 1) * spacing + digitWidth;
    if (n > 1 && need > availableWidth) {
        factor = exampleScaleX * availableWidth / need;
        shift = digitWidth * 0.5f * (1.0f - factor);
    }
    firstExample->setScale(factor, exampleScaleY);
    firstExample->setTranslation(exampleX + shift, exampleY);

    for (int i = 0; i < placeCount; ++i) {
        CounterPlace& place = *places[i];
        Q2DPicture* picture = place.picture;
        const float x = originX - spacing * factor * static_cast<float>(i);
        picture->place(Q2DBox{x, originY, x + digitWidth, originY + digitHeight});
        if (!scaleMode || revealOff) {
            picture->setBasePosition(anchor);
            picture->setScale(factor, exampleScaleY);
        } else {
            picture->setBasePosition(4);
            place.baseScaleX = factor;
            place.baseScaleY = exampleScaleY;
        }
        picture->setBlackWhite(firstExample->getBlack(), firstExample->getWhite());
        picture->calcMtx();
    }
}

void CallBack_CounterSlot::setValue(bool rose, bool fell) {
    if (hidden) return;
    layoutSlot(rose, fell);
}

void CallBack_CounterSlot::refresh() { setValue(false, false); }

} // namespace dr::Screen
