# Reading up during a long run, in the real window: while a fast stream goes on, the user scrolls the
# conversation up, as with a mouse wheel. Every text in view is drawn formatted from the frame it
# shows in: a text drawn plain and formatted frames later changes its height in front of the reader,
# and the items below it jump.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 LANGUAGE=
# The generated-events scenario is a test aid of the stand-in.
export VORENDALE_API_TEST=1

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
EVAL_TIMEOUT=300 eval_page '
  const EVENTS = 40000;
  const conversation = () => document.querySelector(".task-page .conversation");
  const inView = (item, view) => {
    const box = item.getBoundingClientRect();
    return box.height > 0 && box.bottom > view.top && box.top < view.bottom;
  };

  await signedIn();
  await startRun(`Read up #scenario:generated-events #events:${EVENTS}`);
  // Far enough into the stream that there is a long way to scroll up.
  await until(() => conversation().scrollHeight > 20 * conversation().clientHeight, "a long conversation", 120);
  const runningAtStart = !!stopButton();

  // The texts in view drawn plain, checked at every frame once the view has left the end of the run.
  const seen = { frames: 0, plain: 0, texts: 0 };
  let watching = false;
  const check = () => {
    const view = conversation().getBoundingClientRect();
    const items = [...document.querySelectorAll(".message-list-item")].filter((item) => inView(item, view));
    seen.frames++;
    seen.texts += items.filter((item) => item.querySelector(".markdown")).length;
    if (items.some((item) => item.querySelector(".markdown-plain"))) seen.plain++;
    if (watching) requestAnimationFrame(check);
  };
  const element = conversation();
  for (let i = 0; i < 40; i++) {
    element.dispatchEvent(new WheelEvent("wheel", { deltaY: -400, bubbles: true }));
    element.scrollTop = Math.max(0, element.scrollTop - 400);
    // The view has left the end of the run once the scroll counts as made by the user: the round
    // button back to the end shows.
    if (!watching && document.querySelector(".scroll-to-bottom")) {
      watching = true;
      requestAnimationFrame(check);
    }
    await sleep(50);
  }
  watching = false;
  const runningAtEnd = !!stopButton();
  return { runningAtStart, runningAtEnd, seen };'
SCENARIO
json=$(scenario_json "$TEST_ROOT/scenario.sh" "reading up during a long run")
echo "$json"
expect_json "$json" 'r["runningAtStart"] and r["runningAtEnd"] and r["seen"]["frames"] > 20 and r["seen"]["texts"] > 0'
expect_json "$json" 'r["seen"]["plain"] == 0'
echo "ok: while the user scrolled up through a running stream, every text in view was drawn formatted"
