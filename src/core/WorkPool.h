#pragma once

class QThreadPool;

// The thread pool for the app's long work: reading and parsing word books
// and shipped lists, hashing and decoding files, writing upload bodies.
//
// Never QThreadPool::globalInstance(): Qt's raster painter splits large
// fills and image scaling into pieces on the global pool and waits for them
// on the interface thread, so a parse queued there ahead of a paint freezes
// the window until the parse ends, and closing the window waits for the
// same paint. This pool is the application's own and has a bound on its
// threads, so the painter's pool always has its threads free.
namespace WorkPool {

// The pool, made on first use and owned by the application object (which
// waits for its running jobs when it goes; long jobs check
// Database::isAbandoningLongWork() between batches, so that wait is short).
QThreadPool &instance();

// Threads it runs at most: the machine's cores, at least two (a book
// parse beside a small read) and at most four (each parse holds a book).
int threadCap();

} // namespace WorkPool
