/*
 * Builds smileys through two factories: one loads the numbered resource through the application,
 * and the other decodes a file. Each returns null when its input is rejected or no image results.
 * The private constructor hands the image to SetImage and records the id or the path.
 */
#include "platform/kit/controls/SSmileyCtrl.h"

#include "platform/kit/SApplication.h"
#include "platform/kit/render/CImageDecoder.h"

namespace SOUI {

SSmileyCtrl::SSmileyCtrl(BitmapPtr image, int id, std::wstring path) : m_id(id), m_path(std::move(path)) {
    SetImage(std::move(image));
}

CRefPtr<SSmileyCtrl> SSmileyCtrl::CreateById(int id) {
    SApplication* app = SApplication::getSingletonPtr();
    // A negative id, or no application singleton, gives null before any load.
    if (id < 0 || !app)
        return nullptr;
    BitmapPtr image = app->LoadImage(L"PNG:smiley_" + std::to_wstring(id));
    if (!image)
        return nullptr;
    return CRefPtr<SSmileyCtrl>(new SSmileyCtrl(std::move(image), id, L""));
}

CRefPtr<SSmileyCtrl> SSmileyCtrl::CreateFromFile(const std::wstring& path) {
    if (path.empty())
        return nullptr;
    BitmapPtr image = CImageDecoder::DecodeFile(path);
    if (!image)
        return nullptr;
    // File smileys carry kNoId and keep the path.
    return CRefPtr<SSmileyCtrl>(new SSmileyCtrl(std::move(image), kNoId, path));
}

}  // namespace SOUI
