/*
 * Sends the request a step carries through the session call for its kind, and lets
 * browser::RequestSent work the outcome into the state.
 */
#include "client/playback/browser/browser_services.h"

#include <utility>

namespace ostrel {

namespace {

bool send(const BrowserRequest& request, BrowserSessionServices& session) {
    switch (request.kind) {
        case BrowserRequest::Kind::SourceFiles:
            return session.BrowserSrcFileRequest(request.source, request.forPlayer);
        case BrowserRequest::Kind::ArchiveStructure:
            return session.BrowserArchStructure();
        case BrowserRequest::Kind::ArchiveFiles:
            return session.BrowserArchFileRequest(request.name);
        case BrowserRequest::Kind::FileFunction:
            return session.BrowserFileFunction(request.name, request.function);
    }
    // Reached only with a value outside the enumerators; it then counts as not sent.
    return false;
}

}  // namespace

BrowserState SendRequest(BrowserStep step, BrowserSessionServices& session) {
    if (!step.request) return std::move(step.state);
    const bool sent = send(*step.request, session);
    // When sent is false no answer will come to end the wait, so RequestSent turns Enabled on
    // again.
    return browser::RequestSent(step.state, *step.request, sent);
}

}  // namespace ostrel
