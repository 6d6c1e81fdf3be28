/*
 * Fills a factory with the kit's standard window classes in one fixed order, using
 * RegisterWindowClass for each. The name a class is registered under comes from the class unless a
 * name is passed. SEdit is registered twice, the second time under an explicit name, so both names
 * create the same class.
 */
#include "platform/kit/controls/SStandardControls.h"

#include "platform/kit/SObjectFactory.h"
#include "platform/kit/controls/SButton.h"
#include "platform/kit/controls/SCaption.h"
#include "platform/kit/controls/SCheckBox.h"
#include "platform/kit/controls/SComboBox.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SHeaderCtrl.h"
#include "platform/kit/controls/SIconWnd.h"
#include "platform/kit/controls/SImageButton.h"
#include "platform/kit/controls/SImageWnd.h"
#include "platform/kit/controls/SLink.h"
#include "platform/kit/controls/SListBox.h"
#include "platform/kit/controls/SListView.h"
#include "platform/kit/controls/SProgress.h"
#include "platform/kit/controls/SRadioBox.h"
#include "platform/kit/controls/SScrollBar.h"
#include "platform/kit/controls/SScrollView.h"
#include "platform/kit/controls/SSliderBar.h"
#include "platform/kit/controls/SStatic.h"
#include "platform/kit/controls/STabCtrl.h"
#include "platform/kit/controls/STabPage.h"
#include "platform/kit/controls/STileView.h"

namespace SOUI {

// Order decides which class a repeated name keeps, since the first registration of a name stays.
void RegisterStandardControls(SObjectFactory& factory) {
    factory.RegisterWindowClass<SStatic>();
    factory.RegisterWindowClass<SLink>();
    factory.RegisterWindowClass<SButton>();
    factory.RegisterWindowClass<SImageButton>();
    factory.RegisterWindowClass<SCheckBox>();
    factory.RegisterWindowClass<SRadioBox>();
    factory.RegisterWindowClass<SProgress>();
    factory.RegisterWindowClass<SSliderBar>();
    factory.RegisterWindowClass<SImageWnd>();
    factory.RegisterWindowClass<SIconWnd>();
    factory.RegisterWindowClass<SScrollBar>();
    factory.RegisterWindowClass<SScrollView>();
    factory.RegisterWindowClass<STabCtrl>();
    factory.RegisterWindowClass<STabPage>();
    factory.RegisterWindowClass<SListBox>();
    factory.RegisterWindowClass<SComboBox>();
    factory.RegisterWindowClass<SHeaderCtrl>();
    factory.RegisterWindowClass<SListView>();
    factory.RegisterWindowClass<STileView>();
    factory.RegisterWindowClass<SCaption>();
    factory.RegisterWindowClass<SEdit>();
    // The same class again, so XML can also write the element as "richedit".
    factory.RegisterWindowClass<SEdit>(L"richedit");
}

}  // namespace SOUI
