// Leaderboards and the Facebook invitation.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "services/NDKHelper.h"
#include "services/OrvFacebook.h"
#include "services/OrvGameServices.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace tarbo::test {
namespace {

class SocialTest : public ServicesFixture {
protected:
    static Value invite() {
        return Value(ValueMap{{"title", Value("You're Invited")},
                              {"message", Value("CLICK HERE to play Tarbo with me!")},
                              {"data", Value("invite")},
                              {"to", Value("")}});
    }
    // Tells whether the handler for the invitation's answer is still in the bridge's list. Both
    // group and name must match, as the list may hold other handlers.
    bool registered() const {
        for (const auto& r : NDKHelper::getSelectorList()) {
            if (r.getGroup() == "OrvFacebook" && r.getName() == "facebookSendRequestSuccess") return true;
        }
        return false;
    }
    // Leaves out the myLog messages, because sendRequest sends its debug lines over the same
    // bridge as the request itself.
    std::vector<std::string> bridgeRequestsOnly() const {
        std::vector<std::string> out;
        for (const auto& n : sentNames()) {
            if (n != "myLog") out.push_back(n);
        }
        return out;
    }
};

struct ScoreCase {
    int score;
    bool sent;
};

class SubmitScoreTest : public SocialTest, public ::testing::WithParamInterface<ScoreCase> {};

// Zero and below must produce no message at all. The test returns early for them, since there are
// no parameters to compare.
TEST_P(SubmitScoreTest, SendsOnlyPositiveScores) {
    OrvGameServices::getInstance()->submitScore("com_tarbo_highscore", GetParam().score);
    if (!GetParam().sent) {
        EXPECT_TRUE(sentNames().empty());
        return;
    }
    EXPECT_EQ(host().getLastParams("submitScore"),
              Value(ValueMap{{"leaderBoardName", Value("com_tarbo_highscore")}, {"score", Value(GetParam().score)}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SubmitScoreTest,
                         ::testing::Values(ScoreCase{-3, false}, ScoreCase{0, false}, ScoreCase{1, true},
                                           ScoreCase{123456, true}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so -3 becomes "minus3".
                             int s = info.param.score;
                             return (s < 0 ? "minus" + std::to_string(-s) : std::to_string(s));
                         });

TEST_F(SocialTest, LeaderboardButtonFlowKeepsTheBestScores) {
    auto* gs = OrvGameServices::getInstance();
    // Follows the order of the leaderboard button: both scores are submitted first, then the
    // boards are shown, so the view can include the new scores.
    auto press = [&](int total, int stars) {
        gs->submitScore(OrvGameServices::LEADERBOARD_HIGHSCORE, total);
        gs->submitScore(OrvGameServices::LEADERBOARD_DUMPLINGS, stars);
        gs->showLeaderBoardIntent(OrvGameServices::LEADERBOARD_ALL);
    };
    press(1200, 0);
    // One submitScore and not two, because the 0 stars of this press are not sent.
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"submitScore", "showLeaderBoard"}));
    EXPECT_EQ(host().getLastParams("showLeaderBoard"), Value(ValueMap{{"leaderBoardName", Value("All")}}));
    press(900, 14);
    // The second press brought 900, which is below 1200, so the high score stays. The 14 is the
    // first positive value for the other board and is taken.
    EXPECT_EQ(host().getLeaderboards(),
              (std::map<std::string, int>{{"com_tarbo_highscore", 1200}, {"com_tarbo_topdumplings", 14}}));
    // Local leaderboards outlive the run.
    desktop::uninstallDesktopHost();
    // The old host is gone after the uninstall, so the scores are read through the pointer to the
    // new one, which can know them only from storage.
    auto* again = desktop::installDesktopHost();
    EXPECT_EQ(again->getLeaderboards().at("com_tarbo_highscore"), 1200);
}

TEST_F(SocialTest, InvitationIsAnsweredOnce) {
    host().settings().facebook.delay = 0.5;
    host().settings().facebook.friends = {"f1", "f2"};
    int calls = 0;
    ValueMap answer;
    OrvFacebook::getInstance()->sendRequest(invite(), scene(), [&](const ValueMap& m) {
        ++calls;
        answer = m;
    });
    EXPECT_EQ(bridgeRequestsOnly(), (std::vector<std::string>{"facebookSendRequest"}));
    EXPECT_EQ(host().getLastParams("facebookSendRequest"), invite()); // passed through unchanged
    EXPECT_TRUE(registered());
    // The newest entry in the list is this request's handler, and its target is the scene that was
    // passed in.
    EXPECT_EQ(NDKHelper::getSelectorList().back().getTarget(), scene());
    seconds(0.4);
    EXPECT_EQ(calls, 0);
    seconds(0.2);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(answer.at("data"), Value("invite"));
    EXPECT_EQ(answer.at("listRequest"), Value(ValueVector{Value("f1"), Value("f2")}));
    // The handler goes away with the first answer, which is what keeps the completion from running
    // twice.
    EXPECT_FALSE(registered());
    // A second answer finds no handler.
    NDKHelper::receiveMessage(R"({"calling_method_name":"facebookSendRequestSuccess","calling_method_params":{}})");
    EXPECT_EQ(calls, 1);
}

// Counts the debug lines by adding the result of each comparison, 1 for a match and 0 otherwise.
// The last one is numbered 4, so a request that stopped halfway would show a lower number.
TEST_F(SocialTest, DebugLinesGoOutAsErrorLogs) {
    OrvFacebook::getInstance()->sendRequest(invite(), nullptr, [](const ValueMap&) {});
    int n = 0;
    for (const auto& name : host().getReceivedNames()) n += name == "myLog";
    EXPECT_EQ(n, 4);
    const ValueMap last = host().getLastParams("myLog").asValueMap();
    EXPECT_EQ(last.at("logType"), Value("e"));
    EXPECT_EQ(last.at("logMessage"), Value("OrvFacebook - sendRequest 4"));
}

// The host is told to stay silent, and the answer is then made by hand without
// calling_method_params. Such a message uses up the handler but does not reach the completion,
// which stays pending.
TEST_F(SocialTest, AnswerWithoutMapCallsNothingAndUnregisters) {
    host().settings().facebook.answer = false;
    int calls = 0;
    OrvFacebook::getInstance()->sendRequest(invite(), nullptr, [&](const ValueMap&) { ++calls; });
    frames(120);
    EXPECT_EQ(calls, 0); // never answered
    NDKHelper::receiveMessage(R"({"calling_method_name":"facebookSendRequestSuccess"})");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(registered());
    EXPECT_TRUE(OrvFacebook::getInstance()->hasPendingCompletion()); // stays until replaced
}

// There is one place for a pending completion, so the second request takes it over from the first.
// The first callback must not run, and the second runs once even though two requests were made.
TEST_F(SocialTest, SecondInviteReplacesThePendingCompletion) {
    host().settings().facebook.delay = 0;
    int first = 0, second = 0;
    OrvFacebook::getInstance()->sendRequest(invite(), nullptr, [&](const ValueMap&) { ++first; });
    OrvFacebook::getInstance()->sendRequest(invite(), nullptr, [&](const ValueMap&) { ++second; });
    frames(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// The running scene is what counts here and not the scene argument: other tests also pass nullptr
// and their requests go out. Without a running scene sendRequest ends after its first debug line,
// before it registers a handler or keeps the completion.
TEST_F(SocialTest, WithoutARunningSceneNothingIsSent) {
    engine::Stage::destroyInstance();
    int calls = 0;
    OrvFacebook::getInstance()->sendRequest(invite(), nullptr, [&](const ValueMap&) { ++calls; });
    EXPECT_EQ(bridgeRequestsOnly(), std::vector<std::string>{});
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"myLog"})); // only the first debug line
    EXPECT_FALSE(registered());
    EXPECT_FALSE(OrvFacebook::getInstance()->hasPendingCompletion());
}

} // namespace
} // namespace tarbo::test
