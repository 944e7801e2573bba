#pragma once

#include "service/HttpClient.h"
#include "service/RunContext.h"
#include "service/ServiceAnswer.h"
#include "service/ServiceGuard.h"
#include "elements/ElementAnswer.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace orvane {

// The one way a file of the element-set service is fetched and stored, the Active List and every
// group alike: ask only while the service has refused nothing (MayAskFor), take the answer
// (FetchAnswer, then JudgeFailure by the run's guard), and keep it by the download's own rules
// (KeepAnswer): judge the body, write the files with the record of the answer's time, and tell
// what became of it.

// What one request brought.
struct FetchedAnswer {
    std::string body;
    std::string date; // its Date header
    std::chrono::steady_clock::duration took{};
    std::exception_ptr failure; // why the request failed; nothing came then
    // A failure as the service's guard judged it, as soon as the answer was taken.
    FailedRequest judged = FailedRequest::Other;
    // With NotUpdated: the time of the download the service says this address made before.
    std::optional<ServiceTime> notUpdatedSince;
};

// Whether subject may be asked for; when the service refused a request earlier in the run, that
// is logged: subject + " not asked: " + the refusal.
bool MayAskFor(RunContext& ctx, const ServiceGuard& service, const std::string& subject);

// Sends the request for url and takes its answer, or why it failed; never throws.
FetchedAnswer FetchAnswer(HttpClient& http, const std::string& url,
                          std::chrono::seconds limit = FileRequestLimit);

// An answer that is only the failure given.
FetchedAnswer FailedAnswer(std::exception_ptr failure);

// Judges a failed request to host by the run's guard, so that a refusal is known to it before
// anything else is sent.
void JudgeFailure(ServiceGuard& service, const std::string& host, FetchedAnswer& answer);

// What one download keeps of an answer, and how it tells what it did not keep.
struct AnswerKeeping {
    std::string subject; // "Active List", "Group <stem>": what the lines told name
    std::string path;    // the file kept, whose recorded answer judges a "not updated" answer
    std::size_t storeAbove = 0;  // a body of at most this many bytes is left alone, untold
    bool showsBadAnswer = false; // a body that is no element-set list is shown in a box too
    // Whether the body may replace the files (JudgeElementAnswer and any rule of the download).
    std::function<ElementAnswer(const std::string& body)> judge;
    // Tells, or throws on, a failed request that is no "not updated" answer.
    std::function<void(const FetchedAnswer& answer)> reportFailure;
    // Writes the files of a body judged a list, with the record of the answer's time; false when
    // they were not written, which it has told.
    std::function<bool(const FetchedAnswer& answer, const ElementAnswer& judged)> write;
};

enum class KeptAnswer {
    Nothing,    // the request failed, the service had nothing newer, or the body was refused
    Stored,     // the body was written with the record of its time
    NotWritten, // a sound body whose files could not be written
};

// Keeps the answer as keeping says: a "not updated" answer is taken for the file at path
// (TakeNotUpdated); another failure goes to reportFailure; a body larger than storeAbove that the
// judge refuses is logged as subject + " FAILED: the answer is no element-set list (" + why + ")";
// an answer fetched but not stored is told (NoteUnstoredAnswer).
KeptAnswer KeepAnswer(RunContext& ctx, const AnswerKeeping& keeping, const FetchedAnswer& answer);

} // namespace orvane
