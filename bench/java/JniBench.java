import com.brelk.plumatorine.MainActivity;

/** Times getCPUFeatures() through the JVM: warm-up, then timed rounds. */
public class JniBench {
    public static void main(String[] args) {
        MainActivity activity = new MainActivity();
        int sink = 0;
        for (int i = 0; i < 200_000; i++) {
            sink += activity.getCPUFeatures().length();
        }
        final int calls = 1_000_000;
        double best = Double.MAX_VALUE;
        for (int round = 0; round < 5; round++) {
            long start = System.nanoTime();
            for (int i = 0; i < calls; i++) {
                sink += activity.getCPUFeatures().length();
            }
            best = Math.min(best, (System.nanoTime() - start) / (double) calls);
        }
        System.out.printf("jni_getCPUFeatures_ns %.1f%n", best);
        if (sink == 42) {
            System.out.println();
        }
    }
}
