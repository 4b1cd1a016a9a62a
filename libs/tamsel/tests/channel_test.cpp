/*
 * Checks what the ends of a channel report while nothing is sent, once an item waits and after the
 * other end is gone. An end is dropped by moving it into a scope that closes at once, or into a
 * thread's lambda.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tamsel/channel.hpp"

namespace tamsel {
namespace {

TEST(Channel, TellsAnAnswerFromSilenceAndFromASenderThatLeftWithoutOne) {
  auto [sender, receiver] = channel<int>();
  std::optional<int> item;
  EXPECT_EQ(receiver.try_receive(item), ChannelStatus::Empty);
  EXPECT_TRUE(sender.send(7));
  EXPECT_EQ(receiver.try_receive(item), ChannelStatus::Received);
  EXPECT_EQ(item, 7);
  { const auto gone = std::move(sender); }
  EXPECT_EQ(receiver.try_receive(item), ChannelStatus::Closed);
}

TEST(Channel, AWaitingReceiverWakesForAnItemFromAnotherThread) {
  auto [sender, receiver] = channel<int>();
  std::jthread worker([sender = std::move(sender)] { sender.send(42); });
  std::optional<int> item;
  EXPECT_EQ(receiver.receive(item), ChannelStatus::Received);
  EXPECT_EQ(item, 42);
  worker.join();
  // The item is taken and the sender went with the thread's lambda, so this reports the end
  // instead of waiting.
  EXPECT_EQ(receiver.receive(item), ChannelStatus::Closed);
}

TEST(Channel, ASendToAGoneReceiverFails) {
  auto [sender, receiver] = channel<int>();
  { const auto gone = std::move(receiver); }
  EXPECT_FALSE(sender.send(1));
}

}  // namespace
}  // namespace tamsel
