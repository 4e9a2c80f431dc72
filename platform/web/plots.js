// The plot panel: beside the link to the last run's table, a button in the
// program's language opens a panel that draws that run from its table: the
// paths of both balls (y against x in the grid's coordinates, one scale for
// both axes so that angles are true, the launch marked) and ball B's
// velocity components against time. A tap on the button, on the panel's
// close button or beside the charts, or Escape, closes it; closed, it is not
// shown at all. Drawn with uPlot, which the site carries (uplot.min.js).
'use strict';

var BRELK_PLOT_TEXTS = [
  {
    open: 'Diagramme des letzten Laufs',
    title: 'Der letzte Lauf',
    close: 'Schlie\u00dfen',
    paths: 'Bahnen (y gegen x, px)',
    speeds: 'Geschwindigkeit von Kugel B (px/s gegen s)',
    ballA: 'Kugel A',
    ballB: 'Kugel B',
    launch: 'Abschuss',
    vx: 'vx von Kugel B',
    vy: 'vy von Kugel B',
    time: 'Zeit (s)',
  },
  {
    open: "Last run's charts",
    title: 'The last run',
    close: 'Close',
    paths: 'Paths (y against x, px)',
    speeds: "Ball B's velocity (px/s against s)",
    ballA: 'Ball A',
    ballB: 'Ball B',
    launch: 'Launch',
    vx: "Ball B's vx",
    vy: "Ball B's vy",
    time: 'Time (s)',
  },
  {
    open: 'Son deneyin grafikleri',
    title: 'Son deney',
    close: 'Kapat',
    paths: 'Yollar (x\u2019e g\u00f6re y, px)',
    speeds: 'Top B\u2019nin h\u0131z\u0131 (s\u2019ye g\u00f6re px/s)',
    ballA: 'Top A',
    ballB: 'Top B',
    launch: 'F\u0131rlatma',
    vx: 'Top B\u2019nin vx\u2019i',
    vy: 'Top B\u2019nin vy\u2019si',
    time: 'Zaman (s)',
  },
];

// The table's columns: time, then x, y, vx, vy of ball A and of ball B.
var BRELK_TABLE_COLUMNS = 9;
var BRELK_PATH_SIZE = { width: 560, height: 330 };
var BRELK_SPEED_SIZE = { width: 560, height: 200 };
// Room around the drawn paths, as a part of their extent.
var BRELK_PATH_MARGIN = 0.05;
// The launch's mark on the paths, in CSS pixels.
var BRELK_LAUNCH_RADIUS = 6;

// The charts drawn last, for the page's tests: their uPlot objects.
var brelkPlots = { paths: null, speeds: null };

function brelkPlotLanguage() {
  try {
    var shown = Module._BrelkShownLanguage();
    if (BRELK_PLOT_TEXTS[shown]) return shown;
  } catch (e) {
    // Not started yet, or ended.
  }
  return 0;
}

// The rows of a table as the program writes it: a field separator and a
// decimal sign of its language (';' and ',' or ',' and '.'), a set-up block,
// the column names, the rows and the line of its end. Only the rows, as
// numbers: the lines of nine fields that all read as numbers.
function brelkTableRows(text) {
  var lines = text.split('\r\n');
  var separator = lines.length && lines[0].indexOf(';') >= 0 ? ';' : ',';
  var decimal = separator === ';' ? ',' : '.';
  var rows = [];
  lines.forEach(function (line) {
    var fields = line.split(separator);
    if (fields.length !== BRELK_TABLE_COLUMNS) return;
    var row = fields.map(function (field) {
      return field !== '' && /^-?[0-9]+([.,][0-9]+)?$/.test(field) ? Number(field.replace(decimal, '.')) : NaN;
    });
    if (row.every(function (value) { return !isNaN(value); })) rows.push(row);
  });
  return rows;
}

function brelkColumn(rows, index) {
  return rows.map(function (row) { return row[index]; });
}

// The row at which ball B's upward speed first changed: its launch (or the
// fan's first push). None in a run without one.
function brelkLaunchRow(rows) {
  for (var i = 1; i < rows.length; ++i) {
    if (rows[i][8] !== rows[i - 1][8]) return i;
  }
  return -1;
}

// Ranges for the paths' x and y with the same pixels per unit on both axes
// in a plotting area of the given size.
function brelkEqualRanges(xs, ys, width, height) {
  var x0 = Math.min.apply(null, xs), x1 = Math.max.apply(null, xs);
  var y0 = Math.min.apply(null, ys), y1 = Math.max.apply(null, ys);
  var margin = Math.max(x1 - x0, y1 - y0, 1) * BRELK_PATH_MARGIN;
  var perPixel = Math.max((x1 - x0 + 2 * margin) / width, (y1 - y0 + 2 * margin) / height);
  var cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  return {
    x: [cx - perPixel * width / 2, cx + perPixel * width / 2],
    y: [cy - perPixel * height / 2, cy + perPixel * height / 2],
  };
}

function brelkPathsChart(rows, texts, where) {
  var xsA = brelkColumn(rows, 1), ysA = brelkColumn(rows, 2);
  var xsB = brelkColumn(rows, 5), ysB = brelkColumn(rows, 6);
  var launch = brelkLaunchRow(rows);
  var launchPoint = launch >= 0 ? [[xsB[launch]], [ysB[launch]]] : [[], []];
  var xs = xsA.concat(xsB), ys = ysA.concat(ysB);
  var ranges = brelkEqualRanges(xs, ys, BRELK_PATH_SIZE.width, BRELK_PATH_SIZE.height);
  var facets = [{ scale: 'x', auto: false }, { scale: 'y', auto: false }];
  var options = {
    mode: 2,
    width: BRELK_PATH_SIZE.width,
    height: BRELK_PATH_SIZE.height,
    title: texts.paths,
    scales: { x: { time: false, auto: false, range: ranges.x }, y: { auto: false, range: ranges.y } },
    axes: [{ label: 'x (px)' }, { label: 'y (px)' }],
    legend: { live: false },
    cursor: { show: false },
    series: [
      null,
      { label: texts.ballA, stroke: '#d9480f', width: 2, facets: facets, points: { show: false } },
      { label: texts.ballB, stroke: '#1c7ed6', width: 2, facets: facets, points: { show: false } },
      // Drawn by the draw hook below: a ring at the launch.
      { label: texts.launch, stroke: '#000', fill: '#ffd43b', facets: facets, paths: function () { return null; },
        points: { show: false } },
    ],
    hooks: {
      // Once the axes have taken their room, the plotting area is known:
      // the ranges are made to give its width and height the same scale.
      ready: [function (chart) {
        var ratio = window.devicePixelRatio || 1;
        var fitted = brelkEqualRanges(xs, ys, chart.bbox.width / ratio, chart.bbox.height / ratio);
        chart.batch(function () {
          chart.setScale('x', { min: fitted.x[0], max: fitted.x[1] });
          chart.setScale('y', { min: fitted.y[0], max: fitted.y[1] });
        });
      }],
      draw: [function (chart) {
        var point = chart.data[3];
        if (!point[0].length) return;
        var ratio = window.devicePixelRatio || 1;
        var context = chart.ctx;
        context.save();
        context.beginPath();
        context.arc(chart.valToPos(point[0][0], 'x', true), chart.valToPos(point[1][0], 'y', true),
                    BRELK_LAUNCH_RADIUS * ratio, 0, 2 * Math.PI);
        context.fillStyle = '#ffd43b';
        context.strokeStyle = '#000';
        context.lineWidth = 2 * ratio;
        context.fill();
        context.stroke();
        context.restore();
      }],
    },
  };
  return new uPlot(options, [null, [xsA, ysA], [xsB, ysB], launchPoint], where);
}

function brelkSpeedsChart(rows, texts, where) {
  var options = {
    width: BRELK_SPEED_SIZE.width,
    height: BRELK_SPEED_SIZE.height,
    title: texts.speeds,
    scales: { x: { time: false } },
    axes: [{ label: texts.time }, { label: 'px/s' }],
    legend: { live: false },
    series: [
      { label: texts.time },
      { label: texts.vx, stroke: '#2f9e44', width: 2 },
      { label: texts.vy, stroke: '#ae3ec9', width: 2 },
    ],
  };
  return new uPlot(options, [brelkColumn(rows, 0), brelkColumn(rows, 7), brelkColumn(rows, 8)], where);
}

function brelkDropPlots() {
  ['paths', 'speeds'].forEach(function (name) {
    if (brelkPlots[name]) brelkPlots[name].destroy();
    brelkPlots[name] = null;
  });
}

function brelkClosePlots() {
  var panel = document.getElementById('plots-panel');
  if (!panel || panel.hidden) return;
  panel.hidden = true;
  brelkDropPlots();
  document.getElementById('plots-open').setAttribute('aria-expanded', 'false');
}

function brelkOpenPlots() {
  var panel = document.getElementById('plots-panel');
  var texts = BRELK_PLOT_TEXTS[brelkPlotLanguage()];
  var rows = [];
  try {
    rows = brelkTableRows(Module.UTF8ToString(Module._BrelkRunTable()));
  } catch (e) {
    rows = [];
  }
  brelkDropPlots();
  document.getElementById('plots-title').textContent = texts.title;
  var close = document.getElementById('plots-close');
  close.setAttribute('aria-label', texts.close);
  close.title = texts.close;
  panel.hidden = false;
  if (rows.length) {
    brelkPlots.paths = brelkPathsChart(rows, texts, document.getElementById('plots-paths'));
    brelkPlots.speeds = brelkSpeedsChart(rows, texts, document.getElementById('plots-speeds'));
  }
  document.getElementById('plots-open').setAttribute('aria-expanded', 'true');
  close.focus();
}

function brelkMakePlotPanel() {
  var panel = document.createElement('div');
  panel.id = 'plots-panel';
  panel.hidden = true;
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-labelledby', 'plots-title');
  panel.innerHTML = '<div id="plots-box"><div id="plots-head"><h2 id="plots-title"></h2>' +
    '<button id="plots-close" type="button">\u00d7</button></div>' +
    '<div id="plots-paths"></div><div id="plots-speeds"></div></div>';
  document.body.appendChild(panel);
  // A tap beside the charts closes the panel, one on them does not.
  panel.addEventListener('click', function (event) {
    if (event.target === panel) brelkClosePlots();
  });
  document.getElementById('plots-close').addEventListener('click', brelkClosePlots);
  document.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') brelkClosePlots();
  });
}

// The button goes beside the table's link and is there while the link is.
function brelkMakePlotButton() {
  var link = document.getElementById('run-table');
  if (!link) return;
  var button = document.createElement('button');
  button.id = 'plots-open';
  button.type = 'button';
  button.hidden = true;
  button.setAttribute('aria-haspopup', 'dialog');
  button.setAttribute('aria-expanded', 'false');
  button.addEventListener('click', function () {
    if (document.getElementById('plots-panel').hidden) {
      brelkOpenPlots();
    } else {
      brelkClosePlots();
    }
  });
  link.insertAdjacentElement('afterend', button);
  function follow() {
    if (button.hidden !== link.hidden) button.hidden = link.hidden;
    var label = BRELK_PLOT_TEXTS[brelkPlotLanguage()].open;
    if (button.textContent !== label) button.textContent = label;
    requestAnimationFrame(follow);
  }
  requestAnimationFrame(follow);
}

brelkMakePlotPanel();
brelkMakePlotButton();
