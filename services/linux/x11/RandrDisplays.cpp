#include "RandrDisplays.h"

#include <algorithm>
#include <cstdlib>
#include <xcb/randr.h>

namespace framewell {

namespace {

// The extension record belongs to the connection's cache and must not be freed, unlike the version
// reply. A server answering 1.2 fails, while 1.5 passes on its minor number and 2.0 on its major
// one.
bool randrAtLeast13(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_randr_id);
    if (!extension || !extension->present) {
        return false;
    }
    XcbReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
    return version && (version->major_version > 1 || version->minor_version >= 3);
}

// What changes the displays: the screen's size, a CRTC's mode, place or outputs, an output's connection or
// CRTC. Not output properties, which change with a laptop's backlight.
constexpr std::uint16_t reportsAskedFor = XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE |
                                          XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                          XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE;

} // namespace

RandrDisplays::RandrDisplays(std::string displayName) : displayName_(std::move(displayName)) {
}

RandrDisplays::~RandrDisplays() = default;

ActiveDisplayList RandrDisplays::activeDisplayList(std::uint32_t maxCount) {
    std::lock_guard lock(mutex_);
    last_ = readLocked();
    // On failure the error travels with an empty id list. The count limit trims only the returned
    // ids; last_ keeps all outputs and mirror sets.
    ActiveDisplayList list{.error = last_->error, .ids = {}};
    if (list.error == 0) {
        list.ids.assign(last_->outputs.begin(),
                        last_->outputs.begin() + std::min<std::size_t>(maxCount, last_->outputs.size()));
    }
    return list;
}

std::uint64_t RandrDisplays::changesTold() {
    std::lock_guard lock(mutex_);
    // When no connection can be had, the counter keeps its old value, so callers see no change
    // until a server answers again.
    if (connectLocked() == 0) {
        takeReportsLocked();
    }
    return changesTold_;
}

bool RandrDisplays::isInMirrorSet(DisplayId display) {
    std::lock_guard lock(mutex_);
    if (!last_) {
        last_ = readLocked();
    }
    // After a failed reading the stored set is empty, so the answer is false until a later list
    // call succeeds.
    return last_->mirrored.contains(display);
}

std::int32_t RandrDisplays::connectLocked() {
    if (!connection_ || connection_->broken()) {
        connection_ = XcbConnection::open(displayName_);
        randrChecked_ = false;
    }
    if (!connection_) {
        return noDisplayError;
    }
    if (!randrChecked_) {
        randrChecked_ = true;
        xcb_connection_t* c = connection_->get();
        randrUsable_ = randrAtLeast13(c);
        if (randrUsable_) {
            // Asked for before the first read, so no change after that read goes untold. Should the server
            // refuse, nothing is told, and the engine's readings of the list stand in.
            xcb_generic_error_t* refused =
                xcb_request_check(c, xcb_randr_select_input_checked(c, connection_->root(), reportsAskedFor));
            reportsTold_ = refused == nullptr;
            std::free(refused);
            firstRandrEvent_ = xcb_get_extension_data(c, &xcb_randr_id)->first_event;
            ++changesTold_;
        }
    }
    return randrUsable_ ? 0 : noRandrError;
}

// Every call that reads takes the reports first, so they never pile up in the connection, whoever calls.
void RandrDisplays::takeReportsLocked() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->get())) {
        // The top bit only marks events sent by another client; masking it leaves the event
        // number. With a base of 89, numbers 89 and 90 count as changes.
        const int type = event->response_type & 0x7F;
        if (type == firstRandrEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
            type == firstRandrEvent_ + XCB_RANDR_NOTIFY) {
            ++changesTold_;
        }
        std::free(event);
    }
}

RandrDisplays::Configuration RandrDisplays::readLocked() {
    if (std::int32_t error = connectLocked()) {
        return {.error = error, .outputs = {}, .mirrored = {}};
    }
    takeReportsLocked();
    // With the server's reports asked for, a configuration read without error stands until one tells of a
    // change: a scan at rest then waits for no answer from the server, and its thread sleeps once a poll.
    // (A change during a read is told after it, and read at the next call.) A server that went away is
    // seen by the look for reports, and its list is then read, and fails, rather than given again.
    if (reportsTold_ && last_ && last_->error == 0 && readAtChange_ == changesTold_ &&
        !connection_->broken()) {
        return *last_;
    }
    readAtChange_ = changesTold_;
    // A configuration that changes between the two requests makes the CRTC answers stale; one retry
    // settles it, and a second change in the same instant is reported as a failed query.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool stale = false;
        Configuration configuration = readOnce(connection_->get(), stale);
        if (!stale) {
            return configuration;
        }
    }
    return {.error = queryFailedError, .outputs = {}, .mirrored = {}};
}

RandrDisplays::Configuration RandrDisplays::readOnce(xcb_connection_t* c, bool& stale) {
    XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, connection_->root()), nullptr));
    if (!resources) {
        return {.error = queryFailedError, .outputs = {}, .mirrored = {}};
    }
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    std::vector<xcb_randr_get_crtc_info_cookie_t> cookies;
    cookies.reserve(static_cast<std::size_t>(crtcCount));
    for (int i = 0; i < crtcCount; ++i) {
        // Sending all requests before taking a reply makes this one round trip for any number of
        // CRTCs. The timestamp ties each answer to the resource list just read.
        cookies.push_back(xcb_randr_get_crtc_info(c, crtcs[i], resources->config_timestamp));
    }
    std::vector<ActiveCrtc> active;
    bool failed = false;
    for (auto cookie : cookies) {
        xcb_generic_error_t* error = nullptr;
        XcbReply<xcb_randr_get_crtc_info_reply_t> info(xcb_randr_get_crtc_info_reply(c, cookie, &error));
        std::free(error);
        if (!info) {
            failed = true; // every reply is still taken
            continue;
        }
        if (info->status == XCB_RANDR_SET_CONFIG_INVALID_CONFIG_TIME) {
            stale = true;
            continue;
        }
        // A CRTC that is switched off lights nothing and must not take part in the overlap test.
        if (info->mode == XCB_NONE || info->num_outputs == 0) {
            continue;
        }
        const xcb_randr_output_t* outputs = xcb_randr_get_crtc_info_outputs(info.get());
        // The output ids are copied because they point into a reply that is freed at the end of
        // this pass.
        active.push_back(
            {.area = {.x = info->x, .y = info->y, .width = info->width, .height = info->height},
             .outputs = {outputs, outputs + xcb_randr_get_crtc_info_outputs_length(info.get())}});
    }
    if (failed) {
        return {.error = queryFailedError, .outputs = {}, .mirrored = {}};
    }
    Configuration configuration;
    for (const ActiveCrtc& crtc : active) {
        configuration.outputs.insert(configuration.outputs.end(), crtc.outputs.begin(), crtc.outputs.end());
    }
    configuration.mirrored = mirroredOutputs(active);
    return configuration;
}

std::set<DisplayId> RandrDisplays::mirroredOutputs(const std::vector<ActiveCrtc>& crtcs) {
    std::set<DisplayId> mirrored;
    for (std::size_t i = 0; i < crtcs.size(); ++i) {
        bool inSet = crtcs[i].outputs.size() > 1;
        for (std::size_t j = 0; j < crtcs.size() && !inSet; ++j) {
            // A CRTC overlaps itself, hence i != j. Areas at x 0 and x 1920, the first 1920 wide,
            // only touch and stay extended; two areas both placed at 0,0 overlap, and the outputs
            // of each are inserted on its own turn.
            inSet = i != j && crtcs[i].area.overlaps(crtcs[j].area);
        }
        if (inSet) {
            mirrored.insert(crtcs[i].outputs.begin(), crtcs[i].outputs.end());
        }
    }
    return mirrored;
}

} // namespace framewell
