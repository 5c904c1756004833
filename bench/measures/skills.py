"""To come."""

def run(ctx, **kw):
    return []
