// Drives the stand-in commands through braskInvoke and sends every outcome back through braskReport.
(function () {
  'use strict';

  function settle(promise) {
    return promise.then(
      function (value) { return { resolved: true, type: typeof value, value: value === undefined ? null : value }; },
      function (reason) { return { resolved: false, type: typeof reason, value: reason }; });
  }

  var unicodeText = 'Ærø — 日本語 😀 "quoted" \\ back </script> \u2028 line\nbreak';

  window.addEventListener('before-close', function () {
    window.braskReport({ event: 'before-close' });
  });

  window.addEventListener('orv-test-event', function (event) {
    window.braskReport({ event: 'orv-test-event', detail: event.detail });
  });

  window.addEventListener('DOMContentLoaded', function () {
    var calls = {
      echo: window.braskInvoke('echo', { text: 'hi', n: 5, nested: { list: [1, 2] } }),
      fail: window.braskInvoke('fail', {}),
      empty: window.braskInvoke('empty', {}),
      async: window.braskInvoke('async', { delay: 50 }),
      unicode: window.braskInvoke('echo', { text: unicodeText })
    };
    var names = Object.keys(calls);
    Promise.all(names.map(function (name) { return settle(calls[name]); })).then(function (outcomes) {
      var report = { event: 'calls' };
      names.forEach(function (name, i) { report[name] = outcomes[i]; });
      report.unicodeIntact = outcomes[4].resolved && outcomes[4].value.text === unicodeText;
      window.braskReport(report);
    });
  });
})();
