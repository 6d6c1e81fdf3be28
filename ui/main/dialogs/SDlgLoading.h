#pragma once

#include "ui/kit/SDlgBase.h"

namespace SOUI {

// The busy overlay ("LAYOUT:XML_LOADING") shown while a run stops or the
// program closes: the loading animation, a line saying why and, when the
// program is closing, a close button. SetStatus picks the line:
//   -1 "正在关闭程序...", -2 "正在停止转换...", -3 "正在停止翻译..." (the
//   counter "text_loading" collapsed, no close button); any other reason
//   "正在关闭软件..." with the counter filling the picture and the button.
// The close button only says "正在结束当前操作..." and goes away: the
// overlay stays until its owner hides it. Made once, hidden, and then only
// shown and hidden; OnOk and OnCancel end a modal run with 1 and 2.
// UI thread only.
class SDlgLoading : public SDlgBase {
public:
    SDlgLoading();
    ~SDlgLoading() override;

    void SetStatus(int reason);
    // Shows or hides the overlay; the animation plays only while it shows.
    void ShowOverlay(bool show);
    void OnCloseButton();
    void OnOk();
    void OnCancel();

    BOOL OnEvent(EventArgs* evt) override;
};

}  // namespace SOUI
