// Raising named events inside the page from any thread.
#pragma once

#include <string>

namespace orv::host {

class IEventService {
public:
    virtual ~IEventService() = default;

    // Returns at once; the page receives a CustomEvent named `eventName` whose detail is the parsed
    // `detailJson`, later, on the window thread.
    virtual void PublishEvent(const std::string& eventName, const std::string& detailJson) = 0;
};

}  // namespace orv::host
