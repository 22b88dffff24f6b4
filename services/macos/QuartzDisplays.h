#pragma once

#include "services/DisplayServices.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace framewell {

// The display list of Quartz Display Services (CoreGraphics), on the contract of DisplayServices. What is
// asked of CoreGraphics goes through Calls (QuartzDisplayCalls.mm on a Mac); what is decided of its answers
// is here, where every platform's tests can reach it:
// - the list is read into a zeroed buffer of maxCount ids, and its ids are the first min(count, maxCount);
// - a list read without an error that holds no display at all counts as a list that could not be read
//   (noActiveDisplay): a Mac whose window server answers has an active display, and what answers with
//   none (an ssh session, a headless CI Mac) has not shown that nothing mirrors;
// - changesTold counts what Quartz reports after a reconfiguration (a report flagged
//   kCGDisplayBeginConfigurationFlag comes before the change, whose own reports follow) and each wake that
//   the workspace tells of.
class QuartzDisplays final : public DisplayServices {
public:
    // Not a CGError: CoreGraphics said nothing was wrong, and listed no display.
    static constexpr std::int32_t noActiveDisplay = -1;
    static constexpr std::uint32_t beginConfigurationFlag = 1u << 0; // kCGDisplayBeginConfigurationFlag

    // CoreGraphics, and the system's word of changes.
    class Calls {
    public:
        virtual ~Calls() = default;
        // CGGetActiveDisplayList(maxCount, ids, count): the CGError, 0 for success.
        virtual std::int32_t activeDisplayList(std::uint32_t maxCount, DisplayId* ids,
                                               std::uint32_t* count) = 0;
        // CGDisplayIsInMirrorSet.
        virtual bool isInMirrorSet(DisplayId display) = 0;
        // From now until the Calls are destroyed, tells `displays` of every reconfiguration report
        // (reconfigured) and wake (woke), on whatever thread the system tells them.
        virtual void tellChangesTo(QuartzDisplays& displays) = 0;
    };

    explicit QuartzDisplays(std::unique_ptr<Calls> calls);

    ActiveDisplayList activeDisplayList(std::uint32_t maxCount) override;
    bool isInMirrorSet(DisplayId display) override;
    std::uint64_t changesTold() override;

    // A reconfiguration report with its CGDisplayChangeSummaryFlags. Any thread.
    void reconfigured(std::uint32_t flags);
    // The machine woke from sleep. Any thread.
    void woke();

private:
    std::atomic<std::uint64_t> changesTold_{0};
    // Declared last, so destroyed first: nothing is told once the count is gone.
    std::unique_ptr<Calls> calls_;
};

} // namespace framewell
