#pragma once

// Ways to assert that work which has already finished had no further effect,
// with no timed wait: each lets what is queued behind the work run first.

// Lets the events already queued on this thread be handled, and those they
// queue in turn, `rounds` deep: each round posts a marker behind them and runs
// the event loop until it comes through.
void processQueuedEvents(int rounds = 4);

// Lets every job queued on the main database so far finish, then the events
// their results queued on this thread (processQueuedEvents), a few rounds deep
// for results that start another job when they land. Fails the test when the
// database does not answer.
void finishDatabaseWork();
