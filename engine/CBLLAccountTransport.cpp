/*
 * Serves the account library's GET and form POST requests through the network layer's curl
 * wrappers. Each request takes the current service settings' bounds.
 */
#include "engine/CBLLAccountTransport.h"

#include "net/CCurlHttpPost.h"
#include "net/CCurlHttpQuery.h"
#include "net/CServiceSettings.h"

bool CBLLAccountTransport::Get(const std::string& url, std::string* body) {
    CCurlHttpQuery query(url, "", 0, 0, false);
    query.UseServiceBounds(*CServiceSettings::Current());
    // On failure *body is left as it was.
    if (!query.request())
        return false;
    *body = query.takeResponse();
    return true;
}

bool CBLLAccountTransport::PostForm(const std::string& url, const std::string& form, std::string* body,
                                    const std::atomic<bool>* stop) {
    CCurlHttpPost post(url, "", 0, 0, false);
    post.UseServiceBounds(*CServiceSettings::Current());
    // Only a POST takes the caller's stop flag; a GET runs until its bounds end it.
    post.setStopFlag(stop);
    post.curAppendHeader("Content-Type: application/x-www-form-urlencoded");
    post.setPostData(form);
    if (!post.request())
        return false;
    *body = post.takeResponse();
    return true;
}
