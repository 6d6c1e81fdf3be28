#pragma once

// What an emotion button of the voice picker reports: a click (play: the
// emotion was idle before it). Answers whether it handled the click. UI
// thread only.
class IEmotionItemListener {
public:
    virtual ~IEmotionItemListener() = default;
    virtual bool OnEmotionClick(int emotion, bool play) = 0;
};
