#pragma once
// How the link to the processor is doing, as the status line shows it.

enum class LinkHealth
{
    Disconnected,
    Connected,
    NotAnswering, // open, but a request has waited for its answer longer than the pacing time
    Failed,       // the read thread died: nothing reaches the processor until it is reopened
};
