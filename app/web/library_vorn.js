// JavaScript pieces the browser build links in (--js-library).
mergeInto(LibraryManager.library, {
  // SDL 2.26's audio resumes the audio context on the first touch through these helpers, which
  // Emscripten 3.1.6 does not include by itself; naming them as dependencies pulls them in.
  // (Named here rather than in -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE, whose "$" names the shell of
  // the build would expand.)
  vorn_include_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  vorn_include_audio_helpers: function () {},
});
