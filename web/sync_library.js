// Joined to the module's library (--js-library): the wait of an fsync for the page's
// storage. Under Asyncify, emscripten's own fd_sync hands a failed save of the storage
// back as 0, so a Save that the browser refused (its storage full) was reported as
// written. Here the failure comes back as EIO, and the station says "Disk Full!".
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    return Asyncify.handleSleep(function (wakeUp) {
      var mount = stream.node.mount;
      if (!mount.type.syncfs) {
        wakeUp(0); // the file lives in memory only: nothing to wait for
        return;
      }
      mount.type.syncfs(mount, false, function (error) {
        wakeUp(error ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});
