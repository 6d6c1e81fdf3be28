#pragma once

#include <string>
#include <vector>

#include "engine/CAnchorLabel.h"
#include "platform/kit/controls/ILvAdapter.h"

class IEmotionItemListener;

namespace SOUI {

struct EventArgs;

// The emotion buttons of a multi-emotion voice in the voice picker, one
// "btnEmotionItem" per emotion, skinned by its category and whether it
// plays ("skin_btn_anchor_emotion_<category>_<0|1>"). A category without a
// skin of its own gets the neutral "skin_btn_anchor_emotion_other_<0|1>",
// so a recycled button never keeps another emotion's picture. A click makes
// the emotion the only selected one and reports it to the listener
// (borrowed, may be null). UI thread only.
class SEmotionAdapter : public ILvAdapter {
public:
    struct Item {
        CAnchorLabel emotion;
        bool selected = false;
        bool idle = true;  // not playing
    };

    void AddEmotion(const CAnchorLabel& emotion);
    // The emotion at index; an empty one outside the list.
    CAnchorLabel GetEmotion(int index) const;
    int GetSelected() const { return m_selected; }
    // Valid indexes only; no change notice.
    void Select(int index);
    // Valid indexes only.
    void SetPlaying(int index, bool playing);
    bool IsIdle(int index) const;
    void Clear();
    void SetListener(IEmotionItemListener* listener) { m_listener = listener; }
    // The name of the skin an emotion button shows.
    static std::wstring SkinName(const std::wstring& category, bool playing);

    int getCount() override { return static_cast<int>(m_items.size()); }
    void getView(int position, SWindow* panel, pugi::xml_node xmlTemplate) override;

private:
    bool OnItemClick(EventArgs* evt);
    bool IsValid(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }

    std::vector<Item> m_items;
    IEmotionItemListener* m_listener = nullptr;
    int m_selected = -1;
};

}  // namespace SOUI
