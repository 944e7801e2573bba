/*
 * Carries one request from permission to stored file, with a FetchedAnswer passed from step to
 * step. A failure travels inside it as an exception pointer, so it can be judged and told after
 * the fetch. JudgeFailure must run before KeepAnswer, which picks its path by the judgement. What
 * differs between downloads comes in through the functions of AnswerKeeping.
 */
#include "service/ElementDownload.h"

#include "service/StoredAnswers.h"

#include <utility>

namespace orvane {

bool MayAskFor(RunContext& ctx, const ServiceGuard& service, const std::string& subject)
{
    if (!service.MayAsk())
        ctx.ui.LogFailure(subject + " not asked: " + service.Refusal());
    return service.MayAsk();
}

FetchedAnswer FetchAnswer(HttpClient& http, const std::string& url, std::chrono::seconds limit)
{
    FetchedAnswer answer;
    try {
        // The steady clock keeps the measured time right when the system clock is set meanwhile; a
        // failed request leaves it at zero.
        const auto asked = std::chrono::steady_clock::now();
        answer.body = http.Get(url, limit);
        answer.took = std::chrono::steady_clock::now() - asked;
        answer.date = http.AnswerDate();
    } catch (...) {
        answer.failure = std::current_exception();
    }
    return answer;
}

FetchedAnswer FailedAnswer(std::exception_ptr failure)
{
    FetchedAnswer answer;
    answer.failure = std::move(failure);
    return answer;
}

void JudgeFailure(ServiceGuard& service, const std::string& host, FetchedAnswer& answer)
{
    if (!answer.failure)
        return;
    try {
        // Rethrowing is how the stored exception gets its type back: an HttpError goes to the
        // guard, and anything else keeps the judgement Other.
        std::rethrow_exception(answer.failure);
    } catch (const HttpError& error) {
        answer.judged = service.Judge(error, host);
        if (answer.judged == FailedRequest::NotUpdated)
            answer.notUpdatedSince = NotUpdatedSince(error.Body());
    } catch (...) {
    }
}

KeptAnswer KeepAnswer(RunContext& ctx, const AnswerKeeping& keeping, const FetchedAnswer& answer)
{
    if (answer.failure) {
        // An answer that was never judged still holds Other, so it goes to reportFailure.
        if (answer.judged == FailedRequest::NotUpdated)
            TakeNotUpdated(ctx, keeping.path, keeping.subject, *answer.notUpdatedSince);
        else
            keeping.reportFailure(answer);
        return KeptAnswer::Nothing;
    }
    // The limit itself is too small: with storeAbove 300, a body of 300 bytes is dropped and one
    // of 301 is judged.
    if (answer.body.size() <= keeping.storeAbove)
        return KeptAnswer::Nothing;
    // A login page, an error page or a cut answer sent with success must not replace good files.
    const ElementAnswer judged = keeping.judge(answer.body);
    if (!judged.IsList()) {
        const std::string failure =
            keeping.subject + " FAILED: the answer is no element-set list (" + judged.problem + ")";
        if (keeping.showsBadAnswer)
            ctx.ui.Notify(failure, "Error");
        ctx.ui.LogFailure(failure);
        NoteUnstoredAnswer(ctx, keeping.subject);
        return KeptAnswer::Nothing;
    }
    // An exception from write is not caught here, so the caller has to tell that the answer was
    // not stored.
    if (!keeping.write(answer, judged)) {
        NoteUnstoredAnswer(ctx, keeping.subject);
        return KeptAnswer::NotWritten;
    }
    return KeptAnswer::Stored;
}

} // namespace orvane
