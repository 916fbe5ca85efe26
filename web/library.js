// Runtime helpers SDL's audio code calls from its inline JavaScript, which the linker
// cannot see: named here so the page includes them.
mergeInto(LibraryManager.library, {
  huebound_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  huebound_audio_helpers: function () {},
});
