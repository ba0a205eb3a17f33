#pragma once
// The continue dialog's allowances, which live for the whole process: each way of continuing
// (a rewarded video, a Facebook invitation) can be used once per fresh start of a level.

class PlayContinue {
public:
    /// The dialog's fixed name in the running scene.
    static constexpr const char* kChildName = "PlayContinue";
    /// A rewarded video may still buy a continue.
    static bool _canWatch;
    /// An invitation may still buy a continue.
    static bool _canInvited;
};
