#pragma once

#include <string>

#include "platform/kit/controls/SEditObject.h"

namespace SOUI {

// A smiley inside an edit box: an image loaded by number, from the image
// resource "PNG:smiley_<id>" of the application's resources, or from an
// image file. It remembers where it came from, so that the box's content
// can be written out and read in again. UI thread only.
class SSmileyCtrl final : public SEditObject {
public:
    static constexpr int kNoId = -1;

    // Null when there is no such resource or it does not decode.
    static CRefPtr<SSmileyCtrl> CreateById(int id);
    // Null when the file cannot be read or decoded.
    static CRefPtr<SSmileyCtrl> CreateFromFile(const std::wstring& path);

    // kNoId for a smiley made from a file.
    int GetId() const { return m_id; }
    // Empty for a smiley made from a resource.
    const std::wstring& GetPath() const { return m_path; }

private:
    SSmileyCtrl(BitmapPtr image, int id, std::wstring path);

    int m_id;
    std::wstring m_path;
};

}  // namespace SOUI
