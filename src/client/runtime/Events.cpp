/*
 * Defines the five runtime events; ClearRuntimeEvents drops their subscribers, but each event's
 * subscription counter keeps counting on.
 */
#include "client/runtime/Events.h"

TEvent<const std::string&, const std::string&> NoticeRequested;
TEvent<int> SoundRequested;
TEvent<> LeaveFullScreenRequested;
TEvent<const std::string&> ClockTicked;
TEvent<> ReportDue;

void ClearRuntimeEvents() {
    NoticeRequested.Clear();
    SoundRequested.Clear();
    LeaveFullScreenRequested.Clear();
    ClockTicked.Clear();
    ReportDue.Clear();
}
