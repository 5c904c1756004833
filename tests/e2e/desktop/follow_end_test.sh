# A run followed at its end, in the real window, ends with its last message in view: several short
# generated streams, one after another, each left to its end without touching the view, then the
# conversation's distance from its end once its height has settled, and whether the "scroll to the
# end" button shows. The list learns the true heights of its items only as it draws them, so the end
# moves under the view all through a stream; a run that ends a screen above its end leaves the reader
# looking at old text with no sign that the run finished.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 LANGUAGE=
# The generated-events scenario is a test aid of the stand-in.
export VORENDALE_API_TEST=1
# A lower screen than the other tests': here the items measured above the view, in a run's first
# second, moved it most often.
export XVFB_SCREEN=1440x900

cat > "$TEST_ROOT/scenario.sh" <<'SCENARIO'
EVAL_TIMEOUT=420 eval_page '
  const RUNS = [400, 400, 1000, 400, 400, 1000, 400, 400];
  const conversation = () => document.querySelector(".task-page .conversation");
  const distance = (e) => Math.round(e.scrollHeight - e.scrollTop - e.clientHeight);

  await signedIn();
  const ends = [];
  for (const [i, events] of RUNS.entries()) {
    if (i > 0) newConversation();
    const taskId = await startRun(`Follow ${i} #scenario:generated-events #events:${events}`);
    await until(async () => (await taskStatus(taskId)) === "completed", "the task completed", 120);
    await until(() => !stopButton(), "the end of the run", 60);
    // The view once the conversation kept its height and place for a second.
    let last = "";
    await until(async () => {
      await sleep(500);
      const e = conversation(), now = `${e.scrollHeight} ${e.scrollTop}`;
      const settled = now === last;
      last = now;
      return settled;
    }, "the conversation to settle", 60);
    ends.push({
      events,
      distance: distance(conversation()),
      button: !!document.querySelector(".scroll-to-bottom"),
      closing: !!withText(".task-page .message-list-item", new RegExp(`All ${events} generated events were sent`)),
    });
  }
  return { ends };'
SCENARIO
json=$(scenario_json "$TEST_ROOT/scenario.sh" "runs followed at their end")
echo "$json"
expect_json "$json" 'len(r["ends"]) == 8 and all(e["distance"] <= 2 and not e["button"] and e["closing"] for e in r["ends"])'
echo "ok: every run ends with the view at the end of its conversation, its closing text drawn"
