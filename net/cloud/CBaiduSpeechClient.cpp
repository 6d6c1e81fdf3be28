/*
 * Posts text-to-audio forms on the REST client. The constructor adds the endpoint from the service
 * settings, and Text2Audio fills the fixed fields and the token from GetAccessToken before
 * RequestForm.
 */
#include "net/cloud/CBaiduSpeechClient.h"

#include <utility>

#include "net/CServiceSettings.h"

CBaiduSpeechClient::CBaiduSpeechClient(std::string appId, std::string apiKey, std::string secretKey)
    : CBaiduRestClient(std::move(appId), std::move(apiKey), std::move(secretKey)),
      m_ttsUrl(CServiceSettings::Current()->baiduTtsUrl) {}

Json::Value CBaiduSpeechClient::Text2Audio(const CBaiduHttpClient::ParamMap& options, const std::string& text,
                                           std::string* reply) {
    CBaiduHttpClient::ParamMap form = options;
    form["tex"] = text;
    form["lan"] = "zh";
    form["ctp"] = "1";
    form["tok"] = GetAccessToken();
    form["cuid"] = GetApiKey();
    return RequestForm(m_ttsUrl, form, reply);
}
