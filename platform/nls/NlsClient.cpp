#include "platform/nls/NlsClient.h"

#include <pthread.h>

#include <thread>

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "platform/nls/SpeechSynthesizerRequest.h"
#include "platform/nls/SynthesisChannel.h"

namespace AlibabaNls {

struct NlsClient::Worker {
    boost::asio::io_context io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard{io.get_executor()};
    std::thread thread;
};

NlsClient* NlsClient::getInstance(bool) {
    static NlsClient s_client;
    return &s_client;
}

NlsClient::NlsClient() {
    // OpenSSL registers its exit-time clean-up on first use. Starting it here, before this
    // object's destructor is registered, makes the clean-up run after the destructor has joined
    // the work thread, whose TLS state would otherwise outlive the library.
    OPENSSL_init_ssl(0, nullptr);
}

NlsClient::~NlsClient() {
    std::unique_ptr<Worker> worker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        worker = std::move(m_worker);
    }
    if (!worker)
        return;
    worker->guard.reset();
    worker->io.stop();
    if (worker->thread.joinable())
        worker->thread.join();
}

void NlsClient::startWorkThread(int) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker)
        return;
    m_worker = std::make_unique<Worker>();
    Worker* worker = m_worker.get();
    worker->thread = std::thread([worker] {
        pthread_setname_np(pthread_self(), "nls-work");
        CSynthesisChannel::MarkWorkThread();
        worker->io.run();
        OPENSSL_thread_stop();
    });
}

boost::asio::io_context* NlsClient::Io() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_worker ? &m_worker->io : nullptr;
}

SpeechSynthesizerRequest* NlsClient::createSynthesizerRequest(int version, const char*, bool) {
    if (version != 0)
        return nullptr;
    return new SpeechSynthesizerRequest(this);
}

void NlsClient::releaseSynthesizerRequest(SpeechSynthesizerRequest* request) {
    if (!request)
        return;
    request->Release();
    delete request;
}

}  // namespace AlibabaNls
